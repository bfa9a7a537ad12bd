// Filling in defaults (popup 31, from the map menu): random names for
// unnamed cities, ruins and sites and random values for cities still at
// their first values, or for every object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr int32_t kFillDefaultsPopup = 31;

// What the popup chose: each time it opens, mode 0 and all four set.
struct FillDefaultsChoice {
    int mode = 0;  // 0 unnamed objects and untouched cities, 1 every object
    bool cityNames = true;
    bool cityValues = true;
    bool ruinNames = true;
    bool siteNames = true;
};
FillDefaultsChoice& fillDefaultsChoice();

// A random line of a text file (folder kind 0), cut to `room` characters;
// empty when the file is missing or holds no line. The draw leaves out the
// lines that, cut so, are one of the `taken` names (case ignored), unless
// every line is: a name filled in is one no other city, ruin or site bears
// while the file has one (the game keeps one thing of a kind a name, and
// the designer tells the things on the map apart by name).
std::string randomNameLine(const char* file, size_t room, const std::vector<std::string>& taken = {});

// Fills in by the choice with the shared dice, marks the objects on the map
// and tells it in notice 133.
void fillInScenarioDefaults();

// Popup 31; 0 when it opened.
uint16_t openFillDefaultsScreen();

void resetFillDefaults();

}  // namespace editor
