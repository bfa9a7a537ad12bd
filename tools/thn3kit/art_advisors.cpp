// The advisors' pictures of the battle odds: a robed counsellor in a side's
// colours at a lectern, 128 x 160, the size of a small framed picture's
// window.
#include <string>

#include "tools/thn3kit/art_map.h"

namespace kitart {

Canvas advisorPicture(int look) {
    Canvas c(128, 160, kPanelDark);
    // A hall behind: stone wall in bands, a window of sky.
    for (int y = 0; y < 160; y += 16) c.fill(0, y, 128, 15, y % 32 ? kStone : kStoneDark);
    c.fill(14, 14, 28, 46, kSkyDark);
    c.fill(16, 16, 24, 42, kSky);
    c.line(28, 16, 28, 57, kSkyDark);
    c.line(16, 36, 39, 36, kSkyDark);
    // The robe: shoulders and body in the side's colours, lit on the left.
    const uint8_t dark = sideInk(look, 0), mid = sideInk(look, 1), light = sideInk(look, 2), bright = sideInk(look, 3);
    c.polygon({{30, 160}, {38, 92}, {50, 80}, {78, 80}, {90, 92}, {98, 160}}, mid);
    c.polygon({{30, 160}, {38, 92}, {50, 80}, {58, 80}, {50, 160}}, light);
    c.polygon({{78, 80}, {90, 92}, {98, 160}, {86, 160}}, dark);
    c.line(64, 82, 64, 160, dark);
    // A hood round the face, the face, eyes and a grey beard.
    c.disc(64, 64, 22, dark);
    c.disc(64, 66, 15, kSkin2);
    c.fill(56, 62, 4, 3, kBlack);
    c.fill(68, 62, 4, 3, kBlack);
    c.polygon({{52, 72}, {76, 72}, {70, 96}, {64, 102}, {58, 96}}, kGreyLight);
    c.line(56, 70, 72, 70, kSkin1);
    // A chain of office and the lectern with an open book.
    c.ring(64, 96, 12, kGold);
    c.disc(64, 108, 3, bright);
    c.fill(20, 128, 88, 32, kEarth1);
    c.bevel(20, 128, 88, 32, kEarth3, kEarth0, 2);
    c.polygon({{26, 126}, {64, 118}, {102, 126}, {64, 132}}, kParchment);
    c.line(64, 118, 64, 132, kParchmentDark);
    for (int i = 0; i < 4; ++i) {
        c.line(34, 124 + i * 2 - i / 2, 58, 120 + i * 2, kParchmentDark);
        c.line(70, 120 + i * 2, 94, 124 + i * 2 - i / 2, kParchmentDark);
    }
    c.outline(0, 0, 128, 160, kBlack);
    return c;
}

}  // namespace kitart
