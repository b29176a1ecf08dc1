# The command panel's order dialogs in the sample battle as a person uses them: the builder's
# build button, the building dialog, the ghost that follows the pointer and the builder sent to
# build, with the pointer sent by xdotool.
tess_add_test(order_dialogs_program_tests
    SOURCES order_dialogs_program_test.cpp
    LIBS X11::X11)
if(TARGET order_dialogs_program_tests)
  target_compile_definitions(order_dialogs_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(order_dialogs_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(order_dialogs_program_tests sample_install)
  endif()
endif()
