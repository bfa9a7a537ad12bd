#include "editor/program_icon.h"

#include <cmath>

namespace editor {
namespace {

xIconResource buildQuillOverMap() {
    constexpr int kSize = 32;
    constexpr uint32_t kClear = 0x00000000, kEdge = 0xFF5A3A10, kSheet = 0xFFE8D8A8;
    constexpr uint32_t kLand = 0xFF4E8A3A, kSea = 0xFF2F5FA8, kQuill = 0xFFF8F8F0, kInk = 0xFF101010;
    xIconResource icon;
    icon.id = kEditorIconId;
    icon.width = icon.height = kSize;
    icon.pixels.assign(kSize * kSize, kClear);
    auto at = [&](int x, int y) -> uint32_t& { return icon.pixels[size_t(y) * kSize + size_t(x)]; };
    // The sheet: a land mass on a sea, under an edge.
    for (int y = 4; y < 28; ++y)
        for (int x = 3; x < 29; ++x) {
            const bool edge = x == 3 || x == 28 || y == 4 || y == 27;
            const double dx = x - 13.5, dy = y - 16.5;
            const bool land = dx * dx / 60.0 + dy * dy / 40.0 < 1.0;
            at(x, y) = edge ? kEdge : (x < 6 || x > 25 || y < 7 || y > 24) ? kSheet : land ? kLand : kSea;
        }
    // The quill, from the lower left up to the right, with its dark nib.
    for (int t = 0; t < 22; ++t) {
        const int x = 8 + t, y = 26 - t;
        if (x >= kSize || y < 0) break;
        at(x, y) = t < 3 ? kInk : kQuill;
        if (t > 8 && y + 1 < kSize) at(x, y + 1) = kQuill;
        if (t > 12 && x - 1 >= 0) at(x - 1, y) = kQuill;
    }
    return icon;
}

}  // namespace

const xIconResource* editorIcons() {
    static const xIconResource table[] = {buildQuillOverMap(), xIconResource{}};
    return table;
}

}  // namespace editor
