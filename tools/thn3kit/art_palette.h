// The inks the kit's drawn art uses. Pictures are drawn in inks, each a
// colour of its own; when they are written into a game folder every ink
// becomes the entry of the kit's palette nearest to its colour by the
// engine's own rule (xNearestColour over the programs' entries 10..245), and
// the key ink becomes entry 11. So the art follows whatever the palette
// source says, and a palette change can never leave a picture showing
// colours nobody chose.
#pragma once
#include <cstdint>

#include "engine/gfx/palette.h"
#include "engine/gfx/palette_file.h"

namespace kitart {

enum Ink : uint8_t {
    kBlack,
    kKey,  // transparent in every keyed blit
    kShade,
    kGreyDark,
    kGreyLight,
    kWhite,
    kStoneDark,     // button and frame edges, dark side
    kStone,         // button face
    kStoneLight,    // button edges, lit side
    kStoneBright,   // highlights
    kStonePressed,  // pressed face
    kStoneHover,    // highlighted (pointer over) face
    kGold,
    kGoldDark,
    kPanelDark,  // page background
    kPanel,
    kPanelLight,
    kParchment,  // box faces
    kParchmentDark,
    kGreen,
    kGreenDark,
    kRed,
    kRedDark,
    kYellow,
    kSky,  // wings, water
    kSkyDark,
    kInkCount
};

struct InkColour {
    Ink ink;
    uint8_t r, g, b;  // 8-bit
    const char* name;
};

// Indexed by Ink.
inline constexpr InkColour kInks[kInkCount] = {
    {kBlack, 0, 0, 0, "black"},
    {kKey, 255, 0, 255, "key"},
    {kShade, 40, 40, 44, "shade"},
    {kGreyDark, 88, 88, 92, "grey dark"},
    {kGreyLight, 168, 168, 172, "grey light"},
    {kWhite, 252, 252, 252, "white"},
    {kStoneDark, 60, 48, 36, "stone dark"},
    {kStone, 120, 84, 60, "stone"},
    {kStoneLight, 164, 140, 104, "stone light"},
    {kStoneBright, 212, 192, 152, "stone bright"},
    {kStonePressed, 92, 74, 54, "stone pressed"},
    {kStoneHover, 136, 100, 72, "stone hover"},
    {kGold, 232, 192, 64, "gold"},
    {kGoldDark, 156, 116, 28, "gold dark"},
    {kPanelDark, 20, 28, 60, "panel dark"},
    {kPanel, 36, 52, 100, "panel"},
    {kPanelLight, 64, 88, 148, "panel light"},
    {kParchment, 232, 220, 172, "parchment"},
    {kParchmentDark, 172, 152, 108, "parchment dark"},
    {kGreen, 40, 156, 64, "green"},
    {kGreenDark, 20, 92, 20, "green dark"},
    {kRed, 180, 64, 56, "red"},
    {kRedDark, 112, 16, 12, "red dark"},
    {kYellow, 248, 224, 96, "yellow"},
    {kSky, 96, 176, 228, "sky"},
    {kSkyDark, 36, 96, 140, "sky dark"},
};

// The first and last palette entries an ink may become; the key is entry 11.
inline constexpr int kFirstInkEntry = kFirstProgramColour, kLastInkEntry = kLastProgramColour, kKeyEntry = kColourKey;

// The art's inks resolved against one palette, and the colour table the
// pictures carry: the palette as the engine shows it (6-bit values times 4).
struct ArtPalette {
    uint8_t entry[kInkCount];
    uint8_t table[256][3];
};
ArtPalette resolveInks(const xPaletteFile& palette);

}  // namespace kitart
