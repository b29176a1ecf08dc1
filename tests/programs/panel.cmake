# The control panel of the sample battle as a person uses it: selecting a unit, resting on and
# pressing its command buttons, and the keypad, with the pointer and the keys sent by xdotool.
tess_add_test(panel_program_tests
    SOURCES panel_program_test.cpp
    LIBS X11::X11)
if(TARGET panel_program_tests)
  target_compile_definitions(panel_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(panel_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(panel_program_tests sample_install)
  endif()
endif()
