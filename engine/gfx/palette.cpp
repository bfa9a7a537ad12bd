/*
 * Keeps 6-bit colours in the palette object and shows 8-bit ones through the display. xSetEntries
 * writes both, and xLoad and xReapply go through it; xSetBlack changes only the display, which is
 * why xReapply can restore the picture. Changes to the display's palette are made under the screen
 * mutex and end with xChanged. xAttach must come before xLoad, or the file's colours are neither
 * stored nor shown.
 */
#include "engine/gfx/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/display.h"
#include "engine/core/file.h"
#include "engine/gfx/palette_file.h"
#include "engine/gfx/display.h"

xcPalette xPalette;

void xSystemPalette(uint8_t rgb8[256][3]) {
    // The twenty colours a palettized desktop reserves; the rest start black.
    static const uint8_t low[10][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
                                       {192, 220, 192}, {166, 202, 240}};
    static const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};
    std::memset(rgb8, 0, 256 * 3);
    std::memcpy(rgb8[0], low, sizeof low);
    std::memcpy(rgb8[246], high, sizeof high);
}

xcPalette::xcPalette() {
    uint8_t sys[256][3];
    xSystemPalette(sys);
    // Dividing by 4 brings 8-bit values into the 6-bit range: 255 becomes 63 and 192 becomes 48.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) colours[i][c] = uint8_t(sys[i][c] / 4);
    colours[kColourKey][0] = 63;
    colours[kColourKey][1] = 0;
    colours[kColourKey][2] = 63;
    // Until a file is loaded, each shadow lookup gives entry 10 and each dim lookup gives 15.
    std::memset(shadowTable, kFirstProgramColour, sizeof shadowTable);
    std::memset(dimTable, 15, sizeof dimTable);
}

// Only the display changes; the stored colours stay as they were. A null display is stored too,
// which detaches the palette, and returns an error.
uint16_t xcPalette::xAttach(xcDisplay* d) {
    display = d;
    if (!display) return xk_ERROR_PALETTECREATE;
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    uint8_t sys[256][3];
    xSystemPalette(sys);
    sys[kColourKey][0] = 255;
    sys[kColourKey][1] = 0;
    sys[kColourKey][2] = 255;
    for (int i = 0; i < 256; ++i) display->palette[i] = {sys[i][0], sys[i][1], sys[i][2]};
    display->xChanged();
    return 0;
}

// A range that does not fit is refused whole, not trimmed: start 250 takes a count of 6, but 7
// does nothing. Comparing with 256 - start avoids overflow in start + count. Keeping to entries 10
// to 245 is left to the caller.
void xcPalette::xSetEntries(int32_t start, int32_t count, const uint8_t* rgb6) {
    if (!display || !rgb6 || start < 0 || count <= 0 || start > 256 || count > 256 - start) return;
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    for (int32_t i = 0; i < count; ++i) {
        int32_t e = start + i;
        // The key's triple in rgb6 is passed over but still counted, so the entries after it keep
        // their places.
        if (e == kColourKey) {
            colours[e][0] = 63;
            colours[e][1] = 0;
            colours[e][2] = 63;
            display->palette[e] = {255, 0, 255};
            continue;
        }
        // Values above 63 would wrap when scaled by 4; hold them at 63.
        uint8_t r = std::min<uint8_t>(rgb6[3 * i], 63), g = std::min<uint8_t>(rgb6[3 * i + 1], 63),
                b = std::min<uint8_t>(rgb6[3 * i + 2], 63);
        colours[e][0] = r;
        colours[e][1] = g;
        colours[e][2] = b;
        // A full 63 shows as 252, and xGetEntries divides it back to 63.
        display->palette[e] = {uint8_t(r * 4), uint8_t(g * 4), uint8_t(b * 4)};
    }
    display->xChanged();
}

// Reads what the display shows, not the stored colours, so after xSetBlack entry 10 reads as
// zeros.
void xcPalette::xGetEntries(int32_t start, int32_t count, uint8_t* rgb6) const {
    if (!rgb6 || start < 0 || count <= 0 || start > 256 || count > 256 - start) return;
    for (int32_t i = 0; i < count; ++i) {
        const plat::PaletteEntry* e = display ? &display->palette[start + i] : nullptr;
        rgb6[3 * i] = e ? uint8_t(e->r / 4) : 0;
        rgb6[3 * i + 1] = e ? uint8_t(e->g / 4) : 0;
        rgb6[3 * i + 2] = e ? uint8_t(e->b / 4) : 0;
    }
}

void xcPalette::xGetColour(int32_t index, uint8_t* r, uint8_t* g, uint8_t* b) const {
    // The mask wraps the index: 256 reads entry 0 and -1 reads entry 255.
    const uint8_t* c = colours[index & 255];
    if (r) *r = c[0];
    if (g) *g = c[1];
    if (b) *b = c[2];
}

uint16_t xcPalette::xLoad(const char* fileName, int32_t folderKind) {
    xcFile f;
    if (!fileName || !f.xOpen(fileName, xFILE_READ, folderKind)) return xk_ERROR_PALETTESHORT;
    uint32_t size = f.xGetSize();
    // A file longer than the two tables is not a palette file; read one byte
    // more than they need so the parser sees that.
    if (size > 1281) size = 1281;
    std::vector<uint8_t> bytes(size);
    uint32_t got = size ? f.xRead(bytes.data(), size) : 0;
    f.xClose();
    xPaletteFile parsed;
    // Parsing finishes before any table is touched, so a failed load leaves the palette as it was.
    if (xParsePaletteFile(bytes.data(), got, parsed) != 0) return xk_ERROR_PALETTESHORT;
    std::memcpy(shadowTable, parsed.shadow, 256);
    std::memcpy(dimTable, parsed.dim, 256);
    xSetEntries(kFirstProgramColour, kProgramColourCount, &parsed.rgb[kFirstProgramColour][0]);
    return 0;
}

void xcPalette::xReapply() {
    uint8_t copy[kProgramColourCount][3];
    std::memcpy(copy, colours[kFirstProgramColour], sizeof copy);
    xSetEntries(kFirstProgramColour, kProgramColourCount, &copy[0][0]);
}

void xcPalette::xSetBlack() {
    if (!display) return;
    std::lock_guard<std::recursive_mutex> lock(xScreenMutex());
    for (int i = kFirstProgramColour; i <= kLastProgramColour; ++i) display->palette[i] = {0, 0, 0};
    // The loop has just blacked the key as well, so it is put back before the change is announced.
    display->palette[kColourKey] = {255, 0, 255};
    display->xChanged();
}

// Distance is a weighted sum of squares: for the target (30, 30, 30), entry (32, 30, 29) scores
// 3*4 + 0 + 2*1 = 14. An entry must score below 10000 to count, else the result stays 1, and on a
// tie the lower index wins.
uint8_t xcPalette::xNearest(int32_t r, int32_t g, int32_t b, int32_t mode) const {
    if (r == 255 && g == 0 && b == 255) return kColourKey;
    int64_t target = 3LL * r * r + 4LL * g * g + 2LL * b * b;
    int64_t best = 10000;
    uint8_t result = 1;
    for (int i = 1; i < 256; ++i) {
        int64_t dr = colours[i][0] - r, dg = colours[i][1] - g, db = colours[i][2] - b;
        int64_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d >= best) continue;
        int64_t lum = 3LL * colours[i][0] * colours[i][0] + 4LL * colours[i][1] * colours[i][1] +
                      2LL * colours[i][2] * colours[i][2];
        // With a mode set, a nearer entry on the unwanted side of the target's brightness is taken
        // only if it improves the best by at most 100. With mode -1 and best 120, a brighter entry
        // scoring 50 is taken, but one scoring 10 is passed over.
        if (best - d <= 100 || mode == 0 || (mode < 0 && lum <= target) || (mode > 0 && lum >= target)) {
            best = d;
            result = uint8_t(i);
        }
    }
    return result;
}
