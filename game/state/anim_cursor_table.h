// The game's 41 animated cursor types, all cut from one picture, the cursor
// sheet (bitmap 133 of the game's resource file), in cells of 32 x 25: for
// each type its hot spot, its frames (cells following to the right of the
// first), the frame time and where its first cell lies. The game creates
// the types from this table and the kit tool draws the sheet after it, so
// the two cannot drift apart. Header only: the kit tool does not link the
// game.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int32_t kCursorSheetBitmap = 133;
inline constexpr int32_t kCursorCellWidth = 32, kCursorCellHeight = 25;
inline constexpr int32_t kCursorSheetWidth = 288, kCursorSheetHeight = 200;
inline constexpr int32_t kCursorTypeCount = 41;

// The types the screens select by name. The countdown of the turn time
// limit shows `kCursorCountdown + seconds left` (1..20), the travel-time
// class of a pointed target `kCursorTravel + turns` (1..5).
enum AnimCursorId : int16_t {
    kCursorPointer = 1,
    kCursorBusy = 2,           // also the turn time-out
    kCursorOverControl = 3,
    kCursorSearchRuin = 4,
    kCursorMoveTo = 5,
    kCursorAttack = 6,         // a side at war
    kCursorBattleOdds = 7,     // also the battle-reports button
    kCursorCentreMap = 8,      // the strategic map
    kCursorOpenCity = 9,
    kCursorInformation = 10,   // ruin report, site information
    kCursorSelectStack = 11,
    kCursorDiplomacy = 12,
    kCursorDragMap = 13,
    kCursorAttackAtPeace = 14, // diplomatic state 1, asks first
    kCursorAttackAsk = 15,     // any other state, asks first
    kCursorFlyTo = 16,         // destination of a flying stack
    kCursorCountdown = 16,
    kCursorTravel = 36,
};

struct AnimCursorType {
    int16_t type;
    int16_t hotX, hotY;
    int16_t frames;
    int16_t tenths;  // frame time in tenths of a second
    int16_t x, y;    // first cell in the sheet
};

// In the order the types are created.
inline constexpr std::array<AnimCursorType, kCursorTypeCount> kAnimCursorTypes = [] {
    std::array<AnimCursorType, kCursorTypeCount> t{};
    size_t n = 0;
    auto add = [&](int16_t type, int16_t hx, int16_t hy, int16_t frames, int16_t tenths, int16_t x, int16_t y) {
        t[n++] = AnimCursorType{type, hx, hy, frames, tenths, x, y};
    };
    add(1, 0, 0, 1, 1, 0, 0);
    add(2, 16, 12, 8, 2, 0, 150);
    add(3, 3, 0, 1, 1, 0, 25);
    add(4, 6, 11, 1, 1, 64, 25);
    add(5, 13, 11, 4, 1, 0, 50);
    add(16, 13, 11, 4, 1, 128, 75);
    add(6, 12, 11, 1, 1, 32, 25);
    add(7, 12, 11, 1, 1, 96, 25);
    add(8, 9, 9, 1, 1, 128, 25);
    add(9, 9, 12, 4, 1, 160, 0);
    add(10, 7, 12, 1, 1, 128, 50);
    add(11, 13, 13, 4, 1, 0, 75);
    add(12, 13, 10, 1, 1, 160, 25);
    add(13, 10, 11, 1, 1, 192, 25);
    add(14, 10, 11, 1, 1, 224, 25);
    add(15, 10, 11, 1, 1, 256, 25);
    for (int16_t type = 17; type <= 25; ++type) add(type, 0, 0, 1, 1, int16_t(256 - 32 * (type - 17)), 125);
    for (int16_t type = 26; type <= 34; ++type) add(type, 0, 0, 1, 1, int16_t(256 - 32 * (type - 26)), 100);
    add(35, 0, 0, 1, 1, 256, 75);
    add(36, 0, 0, 1, 1, 256, 50);
    for (int16_t type = 37; type <= 41; ++type) add(type, 0, 0, 1, 1, int16_t(32 * (type - 37)), 175);
    return t;
}();
