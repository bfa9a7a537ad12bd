// The map editor page's menu (popup 17): nine lines under the pointer, each
// run after the menu has closed: the tile fix-up of the view or of the whole
// map, smoothing the roads, filling in defaults (31), a map from a picture
// (29), the terrain overview (30), clearing the map (23), saving and
// leaving, and leaving without saving (asked first).
//
// Contract: the release of the click that opened the menu runs nothing (the
// game's command-menu rule, game/screens/command_menu.h); a key closes it,
// but for the screenshot key.
#pragma once
#include <cstdint>

namespace editor {

inline constexpr int32_t kMapMenuPopup = 17;

// The menu's lines: hot areas 12-20 (labels 1-9).
enum MapMenuLine : int32_t {
    kLineFixView = 12,
    kLineFixMap = 13,
    kLineSmoothRoads = 14,
    kLineFillDefaults = 15,
    kLinePicture = 16,
    kLineOverview = 17,
    kLineClearMap = 18,
    kLineSaveAndLeave = 19,
    kLineLeaveUnsaved = 20,
};

// Opens the menu centred on (x, y). 0, or the screen stack's status.
uint16_t openMapEditorMenuScreen(int32_t x, int32_t y);
// Closes the menu when it is on top, then runs a line.
void doMapEditorMenuCommand(int32_t line);

// The page's Save: the scenario's files written (a failure is reported and
// gives false), the page's work marked saved and the notice of a city that
// builds nothing.
bool saveMapEditorWork();

void resetMapMenu();

}  // namespace editor
