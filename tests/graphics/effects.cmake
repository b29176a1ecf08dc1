# Tests of layer glides, animated layers and layer transitions, and of the command options.
tess_add_test(graphics_effects_tests
    SOURCES layers/layer_effects_test.cpp layers/command_options_test.cpp
    LIBS graphics_test_fixture)
