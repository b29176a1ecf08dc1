# A long route in the running game: a unit sent past the wall of the 192 x 192 sample map under X,
# with xdotool.
tess_add_test(long_route_program_tests
    SOURCES long_route_program_test.cpp
    LIBS X11::X11)
if(TARGET long_route_program_tests)
  target_compile_definitions(long_route_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(long_route_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(long_route_program_tests sample_install)
  endif()
endif()
