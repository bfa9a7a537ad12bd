// A map from a picture (popup 29, from the map menu): every map cell takes
// its terrain from the colour of the picture's pixel at the same place:
// 0-21 that terrain type, 22 and 23 a road of the set's first or second
// road record, 28 and above woods; 24-27 are refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr int32_t kPicturePopup = 29;
inline constexpr size_t kPictureNameSlot = 80;

// The first pixel in row order (over the map's cells; a pixel outside the
// picture is colour 0) whose colour is 24-27.
struct PictureFault {
    bool found = false;
    int colour = 0, x = 0, y = 0;
};
PictureFault findForbiddenColour(const uint8_t* pixel, int width, int height);

// Rewrites every map cell from the picture (rows of `width` bytes); a
// picture with a forbidden colour changes nothing and gives the fault.
// Objects are not touched and no piece is fixed up.
PictureFault convertPictureToMap(const uint8_t* pixel, int width, int height);

// The chosen file of the game folder made into the map: notice 24 with 25
// (cannot be opened, or a name too short for an extension), 26 (not a
// picture) or 27 (a forbidden colour, with its place), each leaving map and
// objects as they were; else every object is dropped, the map converted,
// its pieces fixed up and the strategic-map pictures rebuilt. True when the
// map was made.
bool buildMapFromPicture(const char* name);

// The .pcx, then the .bmp files of the game folder, sorted by name without
// regard to case; a name that does not fit its 80-character slot is left out.
std::vector<std::string> listPictureFiles();

// Popup 29; 0 when it opened.
uint16_t openPicturePopup();

void resetMapPicture();

}  // namespace editor
