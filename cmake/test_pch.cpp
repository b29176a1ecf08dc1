// Compiled once so that the test programs share its precompiled GoogleTest headers.
