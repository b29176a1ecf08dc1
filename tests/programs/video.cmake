# The start-up videos in the game's window: played to their end, and skipped with a key and a
# click (xdotool).
tess_add_test(video_program_tests
    SOURCES video_program_test.cpp
    LIBS X11::X11)
if(TARGET video_program_tests)
  target_compile_definitions(video_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(video_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(video_program_tests sample_install)
  endif()
endif()
