# Library sources that are compiled on their own instead of in a unity batch (see
# tess_unity_build in ProjectOptions.cmake). Each defines file-scope names that a neighbour in its
# batch defines too: the window files' control ids and handlers in their anonymous namespaces
# (TitleLabel, OkButton, OnCommand ...), small helpers of the same name, or a using-directive
# that makes a neighbour's names ambiguous. A file whose clash is renamed away leaves the list.
set(TESS_UNITY_SKIP
    # The SSE2 row kernels: each file compiles the kernels' shared template header with the
    # vector width as its own macro, so two in one batch would define the kernels twice.
    battlescreen/buttons/command_panel.cpp
    battlescreen/buttons/unit_actions.cpp
    battlescreen/commands/battle_command.cpp
    battlescreen/keys/battle_keys.cpp
    battlescreen/keys/selection_steps.cpp
    battlescreen/mouse/mouse_frame.cpp
    battlescreen/panel/info_pages.cpp
    battlescreen/panel/info_texts.cpp
    battlescreen/panel/panel_drawing.cpp
    battlescreen/panel/panel_minimap.cpp
    battlescreen/results/result_window.cpp
    battlescreen/results/statistics_screen.cpp
    battlescreen/screen/simulation_step.cpp
    battlescreen/view/view_scroll.cpp
    dialogs/battle/ai_script_dialog.cpp
    dialogs/battle/building_dialog.cpp
    dialogs/battle/players_dialog.cpp
    dialogs/battle/tutorial_text_dialog.cpp
    dialogs/help/screen_help.cpp
    dialogs/help/tutorial_start.cpp
    editor/events/action_window.cpp
    editor/events/condition_window.cpp
    editor/events/event_markers.cpp
    editor/featurepage/feature_page.cpp
    editor/files/editor_scenarios.cpp
    editor/files/load_dialog.cpp
    editor/files/message_box.cpp
    editor/markers/site_markers.cpp
    editor/objects/object_values.cpp
    editor/objects/unit_orders.cpp
    editor/players/player_settings.cpp
    editor/players/players_page.cpp
    editor/rules/rules_page.cpp
    editor/unitpages/unit_pages.cpp
    frontend/loading/loading_screen.cpp
    frontend/menu/main_menu.cpp
    frontend/multiplayer/multiplayer_screens.cpp
    frontend/setup/advanced_options.cpp
    frontend/setup/computer_page.cpp
    frontend/setup/game_options.cpp
    frontend/setup/game_start.cpp
    frontend/setup/hero_popup.cpp
    frontend/setup/sample_road.cpp
    frontend/setup/scenario_choice.cpp
    frontend/setup/scenario_choice_load.cpp
    frontend/setup/scenario_choice_transfer.cpp
    frontend/setup/setup_screen.cpp
    frontend/slots/slot_panels.cpp
    graphics/sprites/pixel_ops_rows_sse2.cpp
    graphics/text/text_run_rows_sse2.cpp
    heroes/hero_screen/army_page.cpp
    heroes/hero_screen/hero_screen.cpp
    heroes/hero_screen/retinue_viewer.cpp
    online/games/game_entry.cpp
    online/games/game_room.cpp
    online/games/games_list.cpp
    online/games/player_actions.cpp
    online/lobby/lobby_screen.cpp
    online/lobby/player_names.cpp
    online/lobbylist/lobby_list_screen.cpp
    online/login/login_window.cpp
    online/store/hero_store.cpp
    online/store/player_statistics.cpp
    platform/display/pixel_rows_sse2.cpp
)
