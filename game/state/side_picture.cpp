/*
 * Paints a side's shield into its cell of the shared side-picture bitmap by stacking up to three
 * named pictures. The short form takes the names from the side record; the other loads each
 * picture into a scratch bitmap and copies it from there to the cell.
 */
#include "game/state/side_picture.h"

#include <strings.h>

#include <string>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"

namespace {
constexpr int kShieldWidth = 52;
constexpr int kShieldHeight = 36;
}  // namespace

// Side 5 has column 2 and row 1, so its cell starts at x 107 and y 38.
int sidePictureX(int side) { return side % 3 * (kShieldWidth + 1) + 1; }
int sidePictureY(int side) { return side / 3 * (kShieldHeight + 1) + 1; }

void buildSidePicture(int side) {
    // The range is tested here too, because g.Side is indexed before the other overload can test
    // it.
    if (side < 0 || side >= kSidesWithNeutral) return;
    buildSidePicture(side, g.Side[side].shield);
}

void buildSidePicture(int side, const char (&shield)[3][9]) {
    if (side < 0 || side >= kSidesWithNeutral) return;
    pictures().load(kBitmapSidePictures, nullptr, 0);
    for (int layer = 0; layer < 3; ++layer) {
        std::string name = rec::nameOf(shield[layer]);
        if (name.empty() || strcasecmp(name.c_str(), "EMPTY") == 0) continue;
        if (!pictures().load(kBitmapShieldScratch, name.c_str(), kFolderShield)) continue;
        if (layer == 0)
            pictures().copy(kBitmapShieldScratch, 1, 1, kShieldWidth, kShieldHeight, kBitmapSidePictures,
                            sidePictureX(side), sidePictureY(side));
        else
            pictures().copyKeyed(kBitmapShieldScratch, 1, 1, kShieldWidth, kShieldHeight, kBitmapSidePictures,
                                 sidePictureX(side), sidePictureY(side));
    }
}
