# Library sources that are compiled on their own instead of in a unity batch (see
# tess_unity_build in ProjectOptions.cmake). Every other library source shares its batch with its
# room's neighbours, so a file-scope name (an anonymous-namespace constant or helper, a namespace
# alias, a using-directive's names) must be its file's own: two files of a room that define the
# same name do not compile together, and an overload of a neighbour's helper would be chosen
# silently. Give such names a file-specific name, or move a helper both files share into a header.
set(TESS_UNITY_SKIP
    # The SSE2 row kernels: each file compiles the kernels' shared template header with the
    # vector width as its own macro, so two in one batch would define the kernels twice.
    graphics/sprites/pixel_ops_rows_sse2.cpp
    graphics/text/text_run_rows_sse2.cpp
    platform/display/pixel_rows_sse2.cpp
)
