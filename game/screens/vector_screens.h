// The two vectoring screens. The overview (layout 23, screen 26) shows the
// current side's vectoring lines on the report map and changes them by
// pressing, dragging and releasing on the map: a press on a city clears its
// line, the release sets it to the city under the pointer; with "move all"
// checked the lines ending in one city are moved to another (two clicks, or
// a drag that leaves the mode on); "Cancel all" clears every line of the
// side. The target screen (layout 119, screen 124) sends the selected stack
// from the city it stands in to the city clicked on the map, showing the
// travel time under the pointer.
#pragma once
#include <cstdint>

constexpr int32_t kVectorOverviewLayout = 23;
constexpr int32_t kVectorTargetLayout = 119;

// Opens the overview for the current side.
void openVectorOverviewScreen();
// Opens the target screen for the current side's selected stack, centred on
// the screen point (-1: the pointer); nothing when no stack is selected or
// its leader stands in no city.
void openVectorTargetScreen(int x = -1, int y = -1);
// The rule code's hooks: the overview shows the lines again; the target
// screen closes when its origin city was lost.
void refreshVectorOverviewScreen();
void closeVectorTargetScreenIfLost(int city);

// The city a pointer on square (x, y) picks for `side`: a city of another
// side when it lies clearly closer than the side's own nearest (at most
// half as far, or the own city more than 15 squares away), else the own
// city; -1 none.
int chooseVectorTarget(int x, int y, int side);

// The overview's gestures on a city (-1: no city under the pointer), as the
// map's hot area reports them; each sends the lines it changes.
void vectorOverviewPress(int city);
void vectorOverviewDrag(int city);
void vectorOverviewRelease(int city);
void vectorOverviewCancelAll();
void setVectorMoveAll(bool on);
bool vectorMoveAll();
// The target screen's click on a city: sends the stack or says why not.
void vectorTargetClick(int city);
