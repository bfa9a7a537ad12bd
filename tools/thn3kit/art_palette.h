// The palette entries the kit's drawn art uses, by name. The pictures hold
// these indices; the engine shows them through the kit's palette file, so
// that file must give these entries these colours (8-bit RGB below).
#pragma once
#include <cstdint>

namespace kitart {

enum Ink : uint8_t {
    kBlack = 10,           //   0,   0,   0  the palette's black (screens' colour 10)
    kKey = 11,             // 255,   0, 255  transparent in every keyed blit
    kShade = 12,           //  40,  40,  44  deep shadow
    kGreyDark = 13,        //  88,  88,  92
    kGreyLight = 14,       // 168, 168, 172
    kWhite = 15,           // 252, 252, 252
    kStoneDark = 16,       //  60,  48,  36  button and frame edges, dark side
    kStone = 17,           // 112,  92,  68  button face
    kStoneLight = 18,      // 164, 140, 104  button edges, lit side
    kStoneBright = 19,     // 212, 192, 152  highlights
    kStonePressed = 20,    //  92,  74,  54  pressed face
    kStoneHover = 21,      // 136, 112,  80  highlighted (pointer over) face
    kGold = 22,            // 232, 192,  64  default-button ring
    kGoldDark = 23,        // 156, 116,  28
    kPanelDark = 24,       //  20,  28,  60  page background, dark
    kPanel = 25,           //  36,  52, 100  page background
    kPanelLight = 26,      //  64,  88, 148  page background, light
    kParchment = 27,       // 220, 204, 160  box faces
    kParchmentDark = 28,   // 172, 152, 108
    kGreen = 29,           //  40, 156,  64  check mark
    kRed = 30,             // 196,  40,  36
    kYellow = 31,          // 248, 224,  96  cursor fill
};

struct InkColour {
    uint8_t index;
    uint8_t r, g, b;
    const char* name;
};

inline constexpr InkColour kInks[] = {
    {kBlack, 0, 0, 0, "black"},
    {kKey, 255, 0, 255, "key"},
    {kShade, 40, 40, 44, "shade"},
    {kGreyDark, 88, 88, 92, "grey dark"},
    {kGreyLight, 168, 168, 172, "grey light"},
    {kWhite, 252, 252, 252, "white"},
    {kStoneDark, 60, 48, 36, "stone dark"},
    {kStone, 112, 92, 68, "stone"},
    {kStoneLight, 164, 140, 104, "stone light"},
    {kStoneBright, 212, 192, 152, "stone bright"},
    {kStonePressed, 92, 74, 54, "stone pressed"},
    {kStoneHover, 136, 112, 80, "stone hover"},
    {kGold, 232, 192, 64, "gold"},
    {kGoldDark, 156, 116, 28, "gold dark"},
    {kPanelDark, 20, 28, 60, "panel dark"},
    {kPanel, 36, 52, 100, "panel"},
    {kPanelLight, 64, 88, 148, "panel light"},
    {kParchment, 220, 204, 160, "parchment"},
    {kParchmentDark, 172, 152, 108, "parchment dark"},
    {kGreen, 40, 156, 64, "green"},
    {kRed, 196, 40, 36, "red"},
    {kYellow, 248, 224, 96, "yellow"},
};

// The 256-entry colour table written into the art's BMP files (the engine
// ignores it; it lets other viewers show the pictures in their colours).
void artColourTable(uint8_t rgb[256][3]);

}  // namespace kitart
