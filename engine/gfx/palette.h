// The engine palette: 256 colours as 6-bit values, the shadow and dim remap
// tables, and the colours the display shows. Entries 0-9 and 246-255 stay the
// system's; the programs own 10-245; entry 11 is always magenta, the
// transparent colour of every keyed blit.
#pragma once
#include <cstdint>

class xcDisplay;

// The palette's fixed entries by name (our names; every file uses these).
// The colour key: always magenta, the pixels a keyed blit leaves out.
inline constexpr uint8_t kColourKey = 11;
// The first and last entries the programs own; the first is the default of
// every colour field (black in the game's palette).
inline constexpr uint8_t kFirstProgramColour = 10;
inline constexpr uint8_t kLastProgramColour = 245;
inline constexpr int kProgramColourCount = kLastProgramColour - kFirstProgramColour + 1;

enum : uint16_t { xk_ERROR_PALETTECREATE = 5, xk_ERROR_PALETTEATTACH = 41 };

class xcPalette {
public:
    xcPalette();
    // Gives the palette its display and shows the system colours there.
    // 0 (a framebuffer palette cannot fail to be made).
    uint16_t xAttach(xcDisplay* display);
    // Reads a palette file (palette_file.h) and shows entries 10..245: 0 or 19.
    uint16_t xLoad(const char* fileName, int32_t folderKind);
    // Shows `count` entries from `start`, 6-bit triples; stores them too.
    // Entry 11 is forced to magenta. Nothing without a display.
    void xSetEntries(int32_t start, int32_t count, const uint8_t* rgb6);
    // The shown entries as 6-bit triples; zeros without a display.
    void xGetEntries(int32_t start, int32_t count, uint8_t* rgb6) const;
    void xGetColour(int32_t index, uint8_t* r, uint8_t* g, uint8_t* b) const;
    // Shows 10..245 from the stored colours again (after a video).
    void xReapply();
    // Shows 10..245 black (11 stays magenta); the stored colours stay, so
    // xReapply brings them back.
    void xSetBlack();
    // The entry nearest a 6-bit colour; mode < 0 prefers entries not
    // brighter, mode > 0 not darker (see palette.cpp). Never 0.
    uint8_t xNearest(int32_t r, int32_t g, int32_t b, int32_t mode) const;

    uint8_t colours[256][3];
    uint8_t shadowTable[256];
    uint8_t dimTable[256];
    xcDisplay* display = nullptr;
};

extern xcPalette xPalette;

// The system's reserved colours (8-bit), as the screen shows 0-9 and 246-255.
void xSystemPalette(uint8_t rgb8[256][3]);
