# The online status window under X, on the sample content.
tess_add_check_program(online_status_check)

tess_add_program_test(online_program_tests
    SOURCES online_program_test.cpp
    LIBS tessarund_platform
    RUNS online_status_check)

# The login through the game's own windows against the lobby tests' service, an IRC server and a
# loopback HTTP server for the settings.
tess_add_program_test(online_login_program_tests
    SOURCES online_login_program_test.cpp program_heroes.cpp
    LIBS tessarund_game tess_fake_lobby_service
    RUNS tessarund)

# Two programs on the test service meet in a lobby and chat.
tess_add_program_test(online_lobby_program_tests
    SOURCES online_lobby_program_test.cpp program_heroes.cpp
    LIBS tessarund_game tess_fake_lobby_service
    RUNS tessarund)

# Two programs on the test service create, join and start a game and come back to the lobby.
tess_add_program_test(online_games_program_tests
    SOURCES online_games_program_test.cpp program_heroes.cpp
    LIBS tessarund_game tess_fake_lobby_service
    RUNS tessarund)

# A new account, and an online hero kept on the test service across a restart.
tess_add_program_test(online_store_program_tests
    SOURCES online_store_program_test.cpp program_heroes.cpp
    LIBS tessarund_game tess_fake_lobby_service
    RUNS tessarund)
