// The editor's scenario operations over the world and the editor header, apart from any window:
// a new blank or random map, the header a save writes, saving, the export of a random-map
// piece, and loading and deleting a scenario of the scenario list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The side count, title and name a new map or a save put into the editor header.
// Width and height are those of the map size choice for a new blank map, else those of the
// world when one exists, so that the header never names another size than the map it goes with
// (a random map kept after the size button was pressed keeps its size). With `fromDialog` the
// title and name are taken from the arguments (each cut to its field).
void CollectScenarioHeader(bool fromDialog, std::string_view title, std::string_view name,
                           bool newBlankMap = false);

// Sets the rules, the seven sides, the event table and the 20 sites as a new map has them.
void ResetScenarioForNewMap();
// Replaces the editor's world by an empty map of the header's size, with the minimap set up and
// the new-map records. False when the world could not be made.
bool StartBlankEditorWorld();
// Replaces the editor's world by a random map of the header's width from the pieces of a
// terrain kind (0-6) with a resource level (0-2). False, with the reason, when it could not be
// built.
bool MakeEditorRandomWorld(int terrainKind, int resourceLevel, std::string& reason);
// The editor's 24 marker animations (start, event, event-cell and site markers) from
// "GameData.rsq" into the marker set; the table of their codes is filled. Nothing when the
// archive cannot be opened: the map goes on without marker animations.
void LoadEditorMarkerAnimations();
// The minimap for the map size choice at the editor bar, with the whole terrain drawn.
void SetUpEditorMinimap(bool features);

// Whether "<name>.SCN" (as a save would name the file) is in either scenario folder, in any
// case.
bool IsScenarioNameTaken(std::string_view name);
// Whether a save must warn first about an active side without a start cell.
bool EditorStartPositionsMissing();
// Copies the rules into the header and writes the scenario into the user's scenario folder:
// 1 written, -1 the file could not be written. The scenario list is rescanned either way.
int8_t WriteEditorScenario();
// The export of the keys G, D, R and W: the piece file (not for W) and the scenario below
// "RANDOM\". The editor header keeps its bare name. False when a name does not fit or a file
// could not be written.
bool ExportRandomMapPiece(int key);

// Loads a scenario of the scenario list by its title (or, from the piece list, a piece scenario
// by its bare name) into the editor: the file is checked whole before the world is replaced, so
// that a damaged file changes nothing. False with the reason; `worldReplaced` tells whether the
// editor's map was already given up (the editor then has no map).
bool LoadEditorScenario(std::string_view title, bool piece, std::string& reason,
                        bool& worldReplaced);
// Deletes the scenario of that title when it lies in the user's own scenario folder, and
// rescans the list. False with the reason (not a title, a scenario of the installation, or the
// file could not be deleted).
bool DeleteEditorScenario(std::string_view title, std::string& reason);
