/*
 * Keeps one table of the kit's pictures, each with its path, size, bitmap id and a stored drawing
 * function, and turns that table into files. The table is built on the first call to mapPictures
 * and shared by later callers, and building it paints nothing. mapArtFiles then resolves the
 * palette to inks, runs each entry's drawing function and encodes the canvas as a BMP. It adds the
 * shield files last, so one map holds both the pictures and the files that name them.
 */
#include "tools/thn3kit/art_map.h"

#include <cctype>

#include "game/map/sheet_geometry.h"
#include "game/screens/progress.h"
#include "game/state/shield_file.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/art_widgets.h"

namespace kitart {

namespace {

std::string upper(std::string s) {
    // The cast matters because std::toupper is undefined for a negative char value other than EOF.
    for (auto& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Lists the pictures in the order of the statements below. The drawing functions outlive this
// call, so each one captures its indices and names by value; a reference to a loop variable would
// dangle by the time it ran.
std::vector<MapPicture> makeList() {
    using namespace sheet;
    std::vector<MapPicture> out;
    // The size is stored as given and is not compared with the canvas that draw returns, so a
    // sheet's size here and its drawing code must be changed together.
    auto add = [&](std::string path, Size s, int bitmap, std::function<Canvas()> draw) {
        out.push_back({std::move(path), s.w, s.h, bitmap, std::move(draw)});
    };
    const std::string data = "TERRAIN/DATA/";
    for (int i = 0; i < 11; ++i) {
        const auto& t = names::kTerrainTypes[i];
        add(data + t.name + ".BMP", terrainSheetSize(i), 0, [i] { return terrainSheet(i); });
    }
    add(data + names::kBigTileType + ".BMP", kBigTileSheet, 0, [] { return bigTileSheet(); });
    add(data + names::kType21 + ".BMP", kType21Sheet, 0, [] { return type21Sheet(); });
    for (int i = 0; i < 2; ++i) add(data + names::kRoadSets[i] + ".BMP", kPieceSheet, 0, [i] { return roadSheet(i); });
    for (int i = 0; i < 2; ++i) add(data + names::kOverlays[i] + ".BMP", kPieceSheet, 0, [i] { return overlaySheet(i); });
    for (int i = 0; i < 3; ++i)
        add(std::string("TERRAIN/BONUS/") + names::kSpecialTerrain[i] + ".BMP", kBonusSmall, 0, [i] { return bonusPicture(i); });
    // Continues the numbering of the loop above, which took bonusPicture 0-2: BONUSBIG is picture
    // 3 in the large size, BONUSA is 4 and BONUSB is 5, both small.
    for (int i = 0; i < 3; ++i)
        add(std::string("TERRAIN/BONUS/") + names::kBonusPictures[i] + ".BMP", i == 0 ? kBonusLarge : kBonusSmall, 0,
            [i] { return bonusPicture(3 + i); });
    for (int k = 0; k < 4; ++k) add(std::string("CITY/") + names::kCityKinds[k] + ".BMP", kCitySheet, 0, [k] { return citySheet(k); });
    for (int k = 0; k < 8; ++k) add(std::string("RUINS/") + names::kRuinKinds[k] + ".BMP", kRuinFile, 0, [k] { return ruinFile(k); });
    for (int k = 0; k < 8; ++k) add(std::string("SITES/") + names::kSiteKinds[k] + ".BMP", kSiteFile, 0, [k] { return siteFile(k); });
    for (const char* n : names::kArmyPictures) {
        std::string name = n;
        add("ARMY/" + name + ".BMP", kFigureFile, 0, [name] { return figureFile(name, false); });
    }
    for (const char* n : names::kHeroPictures) {
        std::string name = n;
        add("HERO/" + name + ".BMP", kFigureFile, 0, [name] { return figureFile(name, true); });
    }
    // Counts the shields met so far in each layer, giving each its number within the layer. CLION
    // is the thirteenth entry but the first of layer 2, so it is drawn by shieldPicture(2, 0).
    // Reordering entries of one layer in kShields therefore changes which drawing each name gets.
    int perLayer[3] = {0, 0, 0};
    for (const auto& s : names::kShields) {
        // The layer indexes both this string and perLayer, so it must be 0, 1 or 2.
        const char letter = "boc"[s.layer];
        int layer = s.layer, n = perLayer[s.layer]++;
        add("SHIELD/" + upper(std::string(1, letter) + s.picture) + ".BMP", kShieldPicture, 0,
            [layer, n] { return shieldPicture(layer, n); });
    }
    add("PICTS/SIDES.BMP", kSideSheetSize, kBmpSideSheet, [] { return sideSheet(); });
    const char* layoutName[3] = {"640", "800", "1024"};
    for (int l = 0; l < 3; ++l) {
        const auto& L = kMainLayouts[l];
        add(std::string("PICTS/MAIN") + layoutName[l] + ".BMP", {L.width, L.height}, L.backdrop, [l] { return backdrop(l); });
        // The ids, the sizes and the letters in part share the piece order of framePiece: top,
        // left, right, bottom. With l = 1 and p = 2 the entry is PICTS/FRM800R.BMP, with id
        // L.right and drawn by framePiece(1, 2).
        const int ids[4] = {L.top, L.left, L.right, L.bottom};
        const Size sizes[4] = {L.topPiece, L.sidePiece, L.sidePiece, L.bottomPiece};
        const char* part = "TLRB";
        for (int p = 0; p < 4; ++p)
            add(std::string("PICTS/FRM") + layoutName[l] + part[p] + ".BMP", sizes[p], ids[p], [l, p] { return framePiece(l, p); });
    }
    add("PICTS/RING.BMP", kRingSheet, kBmpRingSheet, [] { return ringSheet(); });
    add("PICTS/ICONS.BMP", kIconSheet, kBmpIconSheet, [] { return iconSheet(); });
    add("PICTS/MAINPCS.BMP", kMainPicturesSheet, kBmpMainPictures, [] { return mainPictures(); });
    // The editor's bitmap 59 (listed in its own resource file).
    add("PICTS/EDMARKS.BMP", kEditorMarksSheet, 0, [] { return editorMarks(); });
    add("PICTS/SHADE.BMP", kShadeSheet, kBmpShadeSheet, [] { return shadeSheet(); });
    add("PICTS/BADGEGLY.BMP", kBadgeGlyphSheet, kBmpBadgeGlyphs, [] { return badgeGlyphSheet(); });
    add("PICTS/ITEMS.BMP", kItemSheet, kBmpItemSheet, [] { return itemSheet(); });
    // The eight side badge sheets take consecutive bitmap ids from kBmpSideBadges, so side 3 has
    // kBmpSideBadges + 3.
    for (int s = 0; s < 8; ++s)
        add("PICTS/SIDEB" + std::to_string(s) + ".BMP", kSideBadgeSheet, kBmpSideBadges + s, [s] { return sideBadgeSheet(s); });
    add("PICTS/REPFRAME.BMP", kReportFrameSize, kBmpReportFrame, [] { return reportFrame(); });
    add("PICTS/TURNIND.BMP", kTurnIndicatorSheet, kBmpTurnIndicator, [] { return turnIndicatorSheet(); });
    add("PICTS/DIPLOM.BMP", kDiplomacySheet, kBmpDiplomacyMarks, [] { return diplomacySheet(); });
    add("PICTS/PATHMARK.BMP", kPathSheet, kBmpPathMarkers, [] { return pathSheet(); });
    add("PICTS/HISTMARK.BMP", kHistoryMarkerSheet, kBmpHistoryMarker, [] { return historyMarker(); });
    add("PICTS/SMFRAME.BMP", kSmallFrameSize, kBmpSmallFrame, [] { return smallFrame(); });
    // The scenario choice's summary backdrop (loaded by name, not listed).
    add("PICTS/SCENARIO.BMP", {128, 160}, 0, [] { return pageBackground(128, 160); });
    add("PICTS/ICONBTN.BMP", kIconButtonSheet, kBmpIconButtons, [] { return iconButtonSheet(); });
    add("PICTS/SLOTS.BMP", kSlotSheet, kBmpSlotSheet, [] { return slotSheet(); });
    add("PICTS/PROGBAR.BMP", {kProgressBarWidth, 2 * kProgressBarHeight}, kProgressBarBitmap,
        [] { return progressBarSheet(); });
    add("PICTS/BATTLE.BMP", {588, 480}, 86, [] { return battleSheet(); });
    // The credits' heading plate and the picture a campaign text shows when
    // its campaign has none of its own (loaded by name, not listed).
    add("PICTS/CHEADING.BMP", {kCreditsHeadingWidth, kCreditsHeadingHeight}, 0, [] { return creditsHeading(); });
    add("EDPICTS/CAMPAIGN.BMP", {128, 160}, 0, [] { return campaignPicture(); });
    // Six columns of 50 give a width of 300, and 50 * 24 / 6 gives 200, the height of four rows.
    // The frame count must stay a multiple of the columns, or the last row would be cut short.
    add("PICTS/HOURGLAS.BMP", {kHourglassCell * kHourglassColumns, kHourglassCell * kHourglassFrames / kHourglassColumns},
        61, [] { return hourglassSheet(); });
    // The kit campaign's own picture and the picture of its introduction.
    add("CAMPAIGN/TRIAL/CAMPAIGN.BMP", {128, 160}, 0, [] { return campaignPicture(); });
    add("CAMPAIGN/TRIAL/CAMPN0.BMP", {128, 160}, 0, [] { return campaignPicture(); });
    return out;
}

}  // namespace

const std::vector<MapPicture>& mapPictures() {
    // The static local is initialised once, even with several threads calling, and the returned
    // reference stays valid until the program's static objects are destroyed.
    static const std::vector<MapPicture> list = makeList();
    return list;
}

std::map<std::string, std::vector<uint8_t>> mapArtFiles(const xPaletteFile& palette) {
    ArtPalette inks = resolveInks(palette);
    std::map<std::string, std::vector<uint8_t>> out;
    // Pictures are drawn afresh on each call, and only the encoded bytes are kept. The path is the
    // key, so a repeated path would silently replace the earlier picture.
    for (const auto& p : mapPictures()) out[p.path] = p.draw().bmp(inks);
    // The shield files: the layer, then the picture name without its letter.
    for (const auto& s : names::kShields)
        out[std::string("SHIELD/") + s.entry + ".SHI"] = shieldFileBytes(makeShieldFile(s.layer, s.picture));
    return out;
}

}  // namespace kitart
