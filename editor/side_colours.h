// The colours the editor writes side names in: sides 0-7, and 23 for the
// neutral side or none.
#pragma once
#include <cstdint>

namespace editor {

inline int32_t editorSideColour(int side) {
    constexpr int32_t kColours[8] = {15, 13, 72, 70, 59, 39, 43, 103};
    return side >= 0 && side < 8 ? kColours[side] : 23;
}

}  // namespace editor
