# Tests of layer glides, animated layers and layer transitions, and of the command options.
tess_add_test(graphics_effects_tests
    SOURCES layer_effects_test.cpp command_options_test.cpp
    LIBS graphics_test_fixture)
