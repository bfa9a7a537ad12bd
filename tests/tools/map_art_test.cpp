// The map's, figures' and main screen's pictures: every source rectangle the
// painter, the strategic map and the main screen can take lies on its sheet
// as drawn and shows something; blending pieces show their ground at the
// corners their code names; the city sheet's cut-outs never share pixels;
// the files are the same from build to build and read back at their size.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/picture.h"
#include "game/map/sheet_geometry.h"
#include "game/state/record_io.h"
#include "game/state/tile_tables.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_names.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/type_sources.h"

namespace {

using kitart::Canvas;
using sheet::Rect;
using sheet::Size;

Size sizeOf(const Canvas& c) { return {c.width(), c.height()}; }

// True when the rectangle holds a pixel other than the key.
bool showsSomething(const Canvas& c, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (c.at(x, y) != kitart::kKey) return true;
    return false;
}

bool hasKey(const Canvas& c, const Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (c.at(x, y) == kitart::kKey) return true;
    return false;
}

// The pixels of one ink in the rectangle.
int inked(const Canvas& c, const Rect& r, uint8_t ink) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += c.at(x, y) == ink;
    return n;
}

std::string str(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.w) + " x " +
           std::to_string(r.h);
}

#define EXPECT_ON(rect, canvas) EXPECT_TRUE(sheet::inside((rect), sizeOf(canvas))) << str(rect)

// Every picture is composed of parts pasted over each other; a keyed paste
// must let what lies under the part's key ink show through.
TEST(MapArtCanvas, KeyedPasteLeavesTheKeyInkOut) {
    Canvas under(4, 1, kitart::kRed);
    Canvas part(4, 1, kitart::kKey);
    part.set(1, 0, kitart::kGreen);
    under.paste(part, 0, 0, true);
    EXPECT_EQ(under.at(0, 0), kitart::kRed);
    EXPECT_EQ(under.at(1, 0), kitart::kGreen);
    EXPECT_EQ(under.at(2, 0), kitart::kRed);
}

TEST(MapArtGeometry, TerrainCellsLieOnTheirSheetsAndAreOpaque) {
    for (int slot = 0; slot < 11; ++slot) {
        SCOPED_TRACE(kitart::names::kTerrainTypes[slot].name);
        bool animated = kitart::names::kTerrainTypes[slot].animated;
        const int cls = kitart::names::kTerrainTypes[slot].moveClass;
        const bool blending = cls >= 1 && cls <= 6;
        Canvas c = kitart::terrainSheet(slot);
        // The blending types' sheets hold the join pieces below the 32.
        Size want = blending ? (animated ? sheet::kWaterBlendSheet : sheet::kBlendSheet)
                             : (animated ? sheet::kWaterSheet : sheet::kPieceSheet);
        EXPECT_EQ(c.width(), want.w);
        EXPECT_EQ(c.height(), want.h);
        EXPECT_EQ(sheet::holdsJoinPieces(c.height(), animated), blending);
        // Opaque sheets: a key pixel would show as magenta on the map.
        EXPECT_FALSE(hasKey(c, {0, 0, c.width(), c.height()}));
        const int variants = sheet::kJoinVariant + tiles::kJoinPieces;
        for (int variant = 0; variant < variants; ++variant)
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                    for (int phase = 0; phase < 4; ++phase)
                        EXPECT_ON(sheet::terrainCell(variant, animated, blending, x, y, phase), c);
    }
    Canvas big = kitart::bigTileSheet();
    EXPECT_EQ(big.width(), sheet::kBigTileSheet.w);
    EXPECT_EQ(big.height(), sheet::kBigTileSheet.h);
    EXPECT_FALSE(hasKey(big, {0, 0, big.width(), big.height()}));
    for (int variant = 0; variant < 32; ++variant)
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) EXPECT_ON(sheet::bigTileCell(variant, x + 30, y + 60), big);
    Canvas t21 = kitart::type21Sheet();
    EXPECT_FALSE(hasKey(t21, {0, 0, t21.width(), t21.height()}));
    for (int variant = 0; variant < 32; ++variant)
        for (int x = 0; x < 4; ++x)
            for (int frame = 0; frame < 16; ++frame) EXPECT_ON(sheet::type21Cell(variant, x, frame), t21);
}

TEST(MapArtGeometry, RoadAndOverlayPiecesLieOnTheirSheets) {
    for (int set = 0; set < 2; ++set) {
        Canvas c = kitart::roadSheet(set);
        for (int word = 0; word < 1024; word += 32) EXPECT_ON(sheet::roadCell(word), c);
    }
    for (int kind = 0; kind < 2; ++kind) {
        Canvas c = kitart::overlaySheet(kind);
        for (int word = 0; word < 256; word += 8) EXPECT_ON(sheet::overlayCell(word), c);
    }
    // Every piece the tables or the bridges lay shows a road; the diagonal
    // set's 32 pieces each show one.
    Canvas plain = kitart::roadSheet(0), diagonal = kitart::roadSheet(1);
    for (int p : {0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 15, 16, 17, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})
        EXPECT_TRUE(showsSomething(plain, sheet::pieceCell(p))) << "road piece " << p;
    for (int p = 0; p < 32; ++p) EXPECT_TRUE(showsSomething(diagonal, sheet::pieceCell(p))) << "diagonal piece " << p;
    // The pieces nothing lays stay empty: no neighbour's road spills in.
    for (int p : {7, 10, 11, 12, 13, 18, 19, 20, 21})
        EXPECT_FALSE(showsSomething(plain, sheet::pieceCell(p))) << "road piece " << p;
}

TEST(MapArtGeometry, SiteAndRuinPiecesLieOnTheSheetsTheirFilesFill) {
    Canvas sites(sheet::kSiteSheet.w, sheet::kSiteSheet.h, kitart::kKey);
    for (int kind = 0; kind < 8; ++kind) {
        Canvas file = kitart::siteFile(kind);
        EXPECT_EQ(file.width(), sheet::kSiteFile.w);
        EXPECT_EQ(file.height(), sheet::kSiteFile.h);
        for (int state = 0; state < 2; ++state) {
            Rect from = sheet::siteFileColumn(state), to = sheet::siteSheetColumn(kind, state);
            EXPECT_ON(from, file);
            ASSERT_TRUE(sheet::inside(to, sheet::kSiteSheet)) << str(to);
            for (int y = 0; y < from.h; ++y)
                for (int x = 0; x < from.w; ++x) sites.set(to.x + x, to.y + y, file.at(from.x + x, from.y + y));
        }
    }
    for (int kind = 0; kind < 8; ++kind)
        for (int state = 0; state < 2; ++state)
            for (int x = 0; x < 4; ++x)
                for (int counter = 0; counter < 16; ++counter) {
                    Rect r = sheet::siteCell(kind, state, x, counter);
                    EXPECT_ON(r, sites);
                    EXPECT_TRUE(showsSomething(sites, r)) << "site " << kind << " " << str(r);
                }

    Canvas ruins(sheet::kRuinSheet.w, sheet::kRuinSheet.h, kitart::kKey);
    for (int kind = 0; kind < 8; ++kind) {
        Canvas file = kitart::ruinFile(kind);
        EXPECT_EQ(sizeOf(file).w, sheet::kRuinFile.w);
        EXPECT_EQ(sizeOf(file).h, sheet::kRuinFile.h);
        for (int n = 0; n < 3; ++n) {
            Rect from = sheet::ruinFileCell(n), to = sheet::ruinSheetCell(kind, n);
            EXPECT_ON(from, file);
            ASSERT_TRUE(sheet::inside(to, sheet::kRuinSheet)) << str(to);
            for (int y = 0; y < from.h; ++y)
                for (int x = 0; x < from.w; ++x) ruins.set(to.x + x, to.y + y, file.at(from.x + x, from.y + y));
        }
    }
    for (int type = 0; type < 8; ++type) {
        bool anyFront = false;
        for (int place = 0; place < 9; ++place)
            for (int layer = 1; layer <= 2; ++layer)
                for (bool searched : {false, true}) {
                    Rect r = sheet::ruinPiece(place, layer, searched, type).src;
                    EXPECT_ON(r, ruins);
                    if (layer == 2) anyFront |= showsSomething(ruins, r);
                }
        // The ruin square itself shows the ruin, searched or not.
        EXPECT_TRUE(showsSomething(ruins, sheet::ruinPiece(4, 1, false, type).src)) << "ruin " << type;
        EXPECT_TRUE(showsSomething(ruins, sheet::ruinPiece(4, 1, true, type).src)) << "ruin " << type;
        (void)anyFront;
    }
}

// Every piece of every part code, in every state, owner, variant value and
// counter, cuts a rectangle inside the city sheet as drawn.
TEST(MapArtGeometry, CityPiecesLieOnTheSheetInEveryStateOwnerAndFrame) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kitart::names::kCityKinds[kind]);
        Canvas c = kitart::citySheet(kind);
        ASSERT_EQ(c.width(), sheet::kCitySheet.w);
        ASSERT_EQ(c.height(), sheet::kCitySheet.h);
        int cuts = 0;
        for (const auto& piece : sheet::kCityPieces)
            for (int state = 0; state < 4; ++state) {
                if (piece.layer == 2 && state == 0) continue;
                if (piece.when == sheet::kStateZero && state != 0) continue;
                for (int owner = 0; owner <= 8; ++owner)
                    for (int b10 : {0, 1, 63})
                        for (int anchor = 0; anchor < 4; ++anchor)
                            for (int slow = 0; slow < 4; ++slow)
                                for (int frame = 0; frame < 8; ++frame) {
                                    int word = piece.code | owner << 4 | state << 8 | b10 << 10;
                                    int v = 0, t = 0;
                                    sheet::cityVariant(piece, sheet::splitCityPart(word), anchor, v, t);
                                    sheet::CityCut cut = sheet::cityPieceSource(piece.kind, piece.sx, piece.sy, piece.w,
                                                                                piece.h, v, t, slow, frame);
                                    if (cut.src.w == 0) continue;
                                    ++cuts;
                                    ASSERT_TRUE(sheet::inside(cut.src, sizeOf(c)))
                                        << "code " << int(piece.code) << " kind " << int(piece.kind) << " state " << state
                                        << " owner " << owner << ": " << str(cut.src);
                                    ASSERT_LE(cut.shift + cut.src.w, piece.w);
                                }
            }
        EXPECT_GT(cuts, 0);
        // The city's own squares are paved whole in every state.
        for (int state = 0; state < 4; ++state)
            for (int code : {5, 6, 9, 10}) {
                Rect r = sheet::cityPieceSource(0, (code % 4 - 1) * 48, (code / 4 - 1) * 48, 48, 48, state, 0, 0, 0).src;
                EXPECT_FALSE(hasKey(c, r)) << "state " << state << " code " << code;
            }
    }
}

// A ruin painted place by place from the ruin sheet, as the map painter
// does, is its picture again, 12 pixels into the west squares and 18 into
// the north ones.
TEST(MapArtGeometry, RuinPaintedPlaceByPlaceIsItsPicture) {
    Canvas ruins(sheet::kRuinSheet.w, sheet::kRuinSheet.h, kitart::kKey);
    for (int kind = 0; kind < 8; ++kind)
        for (int n = 0; n < 3; ++n) {
            Canvas file = kitart::ruinFile(kind);
            Rect from = sheet::ruinFileCell(n), to = sheet::ruinSheetCell(kind, n);
            for (int y = 0; y < from.h; ++y)
                for (int x = 0; x < from.w; ++x) ruins.set(to.x + x, to.y + y, file.at(from.x + x, from.y + y));
        }
    for (int kind = 0; kind < 8; ++kind)
        for (int part = 0; part < 3; ++part) {
            SCOPED_TRACE("ruin " + std::to_string(kind) + " part " + std::to_string(part));
            Canvas map(3 * sheet::kSquare, 3 * sheet::kSquare, kitart::kKey);
            for (int place = 0; place < 9; ++place) {
                sheet::RuinPiece piece = sheet::ruinPiece(place, part == 2 ? 2 : 1, part == 1, kind);
                int X = (place % 3) * sheet::kSquare + piece.dx, Y = (place / 3) * sheet::kSquare + piece.dy;
                for (int y = 0; y < piece.src.h; ++y)
                    for (int x = 0; x < piece.src.w; ++x) map.set(X + x, Y + y, ruins.at(piece.src.x + x, piece.src.y + y));
            }
            Canvas want = kitart::ruinPicture(kind, part);
            int wrong = 0;
            for (int y = 0; y < map.height(); ++y)
                for (int x = 0; x < map.width(); ++x) {
                    int px = x - 36, py = y - 30;
                    bool on = px >= 0 && py >= 0 && px < want.width() && py < want.height();
                    wrong += map.at(x, y) != (on ? want.at(px, py) : uint8_t(kitart::kKey));
                }
            EXPECT_EQ(wrong, 0);
        }
}

// A city painted part by part from its sheet, as the map painter does
// (layer 1 of every square, then layer 2), is its reference picture again:
// the piece table and the sheet's cut-outs agree to the pixel.
TEST(MapArtGeometry, CityPaintedPieceByPieceIsItsReferencePicture) {
    for (int kind = 0; kind < 4; ++kind) {
        Canvas sheetCanvas = kitart::citySheet(kind);
        for (int state = 0; state < 4; ++state)
            for (int owner : {0, 5, 8})
                for (int frameCounter : {0, 3}) {
                    SCOPED_TRACE("kind " + std::to_string(kind) + " state " + std::to_string(state) + " owner " +
                                 std::to_string(owner) + " frame " + std::to_string(frameCounter));
                    const int anchor = 0;
                    Canvas map(4 * sheet::kSquare, 4 * sheet::kSquare, kitart::kKey);
                    for (int layer = 1; layer <= 2; ++layer)
                        for (int code = 0; code < 16; ++code)
                            for (const auto& piece : sheet::kCityPieces) {
                                if (piece.code != code || piece.layer != layer) continue;
                                if (layer == 2 && state == 0) continue;
                                if (piece.when == sheet::kStateZero && state != 0) continue;
                                int word = code | owner << 4 | state << 8;
                                int v = 0, t = 0;
                                sheet::cityVariant(piece, sheet::splitCityPart(word), anchor, v, t);
                                sheet::CityCut cut = sheet::cityPieceSource(piece.kind, piece.sx, piece.sy, piece.w,
                                                                            piece.h, v, t, 0, frameCounter);
                                if (cut.src.w == 0) continue;
                                int dx = (code % 4) * sheet::kSquare + piece.dx + cut.shift;
                                int dy = (code / 4) * sheet::kSquare + piece.dy;
                                for (int y = 0; y < cut.src.h; ++y)
                                    for (int x = 0; x < cut.src.w; ++x) {
                                        uint8_t p = sheetCanvas.at(cut.src.x + x, cut.src.y + y);
                                        if (p != kitart::kKey) map.set(dx + x, dy + y, p);
                                    }
                            }
                    int frame = ((anchor + frameCounter) / 2) % 4;
                    Canvas want = kitart::cityReference(kind, state, owner, state ? frame : -1, -1);
                    const int ox = sheet::kSquare - sheet::kCityColumnX[1], oy = sheet::kSquare - sheet::kCityRowY[1];
                    int wrong = 0;
                    for (int y = 0; y < map.height(); ++y)
                        for (int x = 0; x < map.width(); ++x) {
                            uint8_t expected = want.at(x - ox, y - oy);
                            bool onPicture = x >= ox && y >= oy && x - ox < want.width() && y - oy < want.height();
                            wrong += map.at(x, y) != (onPicture ? expected : uint8_t(kitart::kKey));
                        }
                    EXPECT_EQ(wrong, 0);
                }
    }
}

// Each kind's cut-out for each of its variants has a place of its own: were
// two to share pixels, one would show the other's picture.
TEST(MapArtGeometry, CityCutOutsNeverShareTheirPixels) {
    struct Slot {
        std::string what;
        Rect r;
    };
    std::vector<Slot> slots;
    auto add = [&](int kind, int v, int t, int slow, int frame) {
        const Rect& a = sheet::kCityKindArea[kind];
        sheet::CityCut cut = sheet::cityPieceSource(kind, 0, 0, a.w, a.h, v, t, slow, frame);
        slots.push_back({"kind " + std::to_string(kind) + " v " + std::to_string(v) + " t " + std::to_string(t) +
                             " frame " + std::to_string(slow + frame),
                         cut.src});
    };
    for (int v : {0, 1, 3}) add(0, v, 0, 0, 0);
    for (int kind = 1; kind <= 4; ++kind)
        for (int v = 0; v < 4; ++v) add(kind, v, 0, 0, 0);
    for (int owner = 0; owner < 8; ++owner)
        for (int t = 1; t <= 3; ++t) add(5, owner, t, 0, 0);
    for (int kind = 6; kind <= 8; ++kind)
        for (int t = 1; t <= 3; ++t)
            for (int slow = 0; slow < 4; ++slow) add(kind, 1, t, slow, 0);
    for (int owner = 0; owner <= 8; ++owner)
        for (int f = 0; f < 4; ++f) add(9, owner, 2 * f, 0, 0);
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_FALSE(overlap(slots[i].r, slots[j].r))
                << slots[i].what << " " << str(slots[i].r) << " and " << slots[j].what << " " << str(slots[j].r);
}

TEST(MapArtGeometry, FigureCellsLieOnTheirFilesAndStripsAndShowTheFigure) {
    for (bool hero : {false, true}) {
        std::vector<std::string> pictures;
        if (hero)
            pictures.assign(std::begin(kitart::names::kHeroPictures), std::end(kitart::names::kHeroPictures));
        else
            pictures.assign(std::begin(kitart::names::kArmyPictures), std::end(kitart::names::kArmyPictures));
        for (const auto& name : pictures) {
            SCOPED_TRACE(name);
            Canvas f = kitart::figureFile(name, hero);
            EXPECT_EQ(f.width(), sheet::kFigureFile.w);
            EXPECT_EQ(f.height(), sheet::kFigureFile.h);
            EXPECT_ON(sheet::kStandingFigure, f);
            EXPECT_TRUE(showsSomething(f, sheet::kStandingFigure));
            for (int d = 0; d < sheet::kMoverDirections; ++d) {
                for (int step = 0; step < 8; ++step) {
                    EXPECT_ON(sheet::moverCell(d, step), f);
                    EXPECT_TRUE(showsSomething(f, sheet::moverCell(d, step)));
                }
                for (bool second : {false, true}) {
                    EXPECT_ON(sheet::blinkCell(d, second), f);
                    EXPECT_TRUE(showsSomething(f, sheet::blinkCell(d, second)));
                }
                // The waiting stack blinks: the second row lights the figure up.
                EXPECT_GT(inked(f, sheet::blinkCell(d, true), kitart::kWhite),
                          inked(f, sheet::blinkCell(d, false), kitart::kWhite) + 40)
                    << "direction " << d;
            }
        }
    }
    Canvas strip(sheet::kFigureSheet.w, sheet::kFigureSheet.h, kitart::kKey);
    for (int figure = 0; figure < 24; ++figure) EXPECT_ON(sheet::figureCell(figure), strip);
    for (int t = 0; t < 4; ++t)
        for (int p = 0; p < 2; ++p) EXPECT_ON(sheet::figureCell(sheet::heroFigure(t, p)), strip);
}

TEST(MapArtGeometry, MarksBadgesAndIconsLieOnTheirSheetsAndShowSomething) {
    Canvas ring = kitart::ringSheet();
    for (int f = 0; f < 16; ++f) {
        EXPECT_ON(sheet::ringFrame(f), ring);
        EXPECT_TRUE(showsSomething(ring, sheet::ringFrame(f)));
    }
    for (int side = 0; side < 8; ++side) {
        Canvas b = kitart::sideBadgeSheet(side);
        EXPECT_EQ(b.width(), sheet::kSideBadgeSheet.w);
        for (int n = 1; n <= sheet::kMaxBadgeCount; ++n)
            for (bool hero : {false, true})
                for (bool blink : {false, true}) {
                    EXPECT_ON(sheet::countBadge(n, hero, blink), b);
                    EXPECT_FALSE(hasKey(b, sheet::countBadge(n, hero, blink)));
                }
        for (bool blink : {false, true}) EXPECT_FALSE(hasKey(b, sheet::stackTag(blink)));
    }

    Canvas icons = kitart::iconSheet();
    std::vector<Rect> rects = {sheet::kMedalPip, sheet::kQuestMark, sheet::kRazedCity, sheet::kGoalCity,
                               sheet::kStartRing, sheet::kPlaceMarker, sheet::kHeroInCity, sheet::ruinDot(false),
                               sheet::ruinDot(true)};
    for (int n = 0; n < 5; ++n) rects.push_back(sheet::armyBadge(n));
    for (int f = 0; f < 4; ++f) rects.push_back(sheet::standardMark(f));
    for (int i = 0; i < 3; ++i) {
        rects.push_back(sheet::bonusSpecialPlace(i));
        rects.push_back(sheet::bonusPicturePlace(i));
    }
    for (bool hl : {false, true}) {
        rects.push_back(sheet::heroMarker(hl));
        for (int s = 0; s < 3; ++s) rects.push_back(sheet::ruinIcon(s, hl));
        for (int k = 0; k < 3; ++k) rects.push_back(sheet::siteIcon(k, hl));
        for (bool battle : {false, true}) rects.push_back(sheet::listEntry(hl, battle));
        for (int col = 0; col < 4; ++col)
            for (bool vec : {false, true}) rects.push_back(sheet::ownCityMarker(col, hl, vec));
    }
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 3; ++k) rects.push_back(sheet::manaBox(s, k));
    for (const auto& r : rects) {
        EXPECT_ON(r, icons);
        EXPECT_TRUE(showsSomething(icons, r)) << str(r);
    }
    // A figure's marks sit on its 48 x 48 cell.
    for (int k = 0; k < 6; ++k) EXPECT_LE(sheet::markY(k) + 9, sheet::kSquare);

    Canvas sides = kitart::sideSheet();
    for (int side = 0; side <= 8; ++side)
        for (const Rect& r : {sheet::sideCell(side), sheet::sideEmblem(side), sheet::sideLargeCity(side),
                              sheet::sideArmyMarker(side), sheet::sideSmallCity(side)}) {
            EXPECT_ON(r, sides);
            EXPECT_TRUE(showsSomething(sides, r)) << "side " << side << " " << str(r);
        }
    // The emblems are whole shields: their upper part has no hole.
    for (int side = 0; side <= 8; ++side) {
        Rect e = sheet::sideEmblem(side);
        EXPECT_FALSE(hasKey(sides, {e.x, e.y, e.w, 20})) << "side " << side;
    }
    for (int layer = 0; layer < 3; ++layer)
        for (int n = 0; n < 4; ++n) {
            Canvas s = kitart::shieldPicture(layer, n);
            EXPECT_ON(sheet::kShieldArea, s);
            EXPECT_TRUE(showsSomething(s, sheet::kShieldArea));
        }
    // Layer 0 carries the side's markers where the side sheet keeps them.
    Canvas field = kitart::shieldPicture(0, 3);
    Rect large = sheet::sideLargeCity(0);
    EXPECT_TRUE(showsSomething(field, {large.x, large.y, large.w, large.h}));

    Canvas items = kitart::itemSheet();
    for (int p = 0; p < 64; ++p) EXPECT_TRUE(showsSomething(items, sheet::itemCell(p))) << "item " << p;
    Canvas shade = kitart::shadeSheet();
    for (int shape = 0; shape < sheet::kShadeShapes; ++shape)
        for (bool fog : {false, true}) {
            EXPECT_ON(sheet::shadeCell(shape, fog), shade);
            EXPECT_TRUE(showsSomething(shade, sheet::shadeCell(shape, fog)));
        }
    // Shape 7 is the fully dark square.
    EXPECT_FALSE(hasKey(shade, sheet::shadeCell(7, false)));
    Canvas path = kitart::pathSheet();
    for (int marker = 1; marker <= 9; ++marker)
        for (int arrow = 0; arrow < 8; ++arrow)
            for (bool beyond : {false, true}) {
                EXPECT_ON(sheet::pathCell(marker, arrow, beyond), path);
                EXPECT_TRUE(showsSomething(path, sheet::pathCell(marker, arrow, beyond)));
            }
}

// Whether two rectangles of a canvas hold different pixels.
bool cellsDiffer(const Canvas& c, const Rect& a, const Rect& b) {
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (c.at(a.x + x, a.y + y) != c.at(b.x + x, b.y + y)) return true;
    return false;
}

TEST(MapArtGeometry, TheScreensFrameIconButtonsAndSlotsLieOnTheirSheets) {
    // The small frame: its window transparent but for the studs on its
    // corners, a closed border round it.
    Canvas frame = kitart::smallFrame();
    EXPECT_EQ(sizeOf(frame).w, sheet::kSmallFrameSize.w);
    EXPECT_EQ(sizeOf(frame).h, sheet::kSmallFrameSize.h);
    const Rect in = sheet::kSmallFrameInner;
    EXPECT_ON(in, frame);
    const Rect clear = {in.x + 4, in.y + 4, in.w - 8, in.h - 8};
    EXPECT_EQ(inked(frame, clear, kitart::kKey), clear.w * clear.h);
    for (const Rect& edge : {Rect{in.x - 1, in.y - 1, in.w + 2, 1}, Rect{in.x - 1, in.y + in.h, in.w + 2, 1},
                             Rect{in.x - 1, in.y, 1, in.h}, Rect{in.x + in.w, in.y, 1, in.h}})
        EXPECT_FALSE(hasKey(frame, edge)) << str(edge);

    // Icon buttons: every cell shows its icon, each state of a column looks
    // its own, and no two columns share a glyph.
    Canvas icons = kitart::iconButtonSheet();
    EXPECT_EQ(sizeOf(icons).w, sheet::kIconButtonSheet.w);
    for (int col = 0; col < sheet::kIconButtonColumns; ++col)
        for (int row = 0; row < sheet::kIconButtonRows; ++row) {
            const Rect r = sheet::iconButton(col, row);
            EXPECT_ON(r, icons);
            EXPECT_TRUE(showsSomething(icons, r));
            for (int other = 0; other < row; ++other)
                EXPECT_TRUE(cellsDiffer(icons, r, sheet::iconButton(col, other))) << col << ": " << row << " " << other;
            for (int other = 0; other < col; ++other)
                EXPECT_TRUE(cellsDiffer(icons, r, sheet::iconButton(other, row))) << row << ": " << col << " " << other;
        }

    // Slot backdrops are whole squares, a chosen slot unlike its plain one;
    // the kind icons show something.
    Canvas slots = kitart::slotSheet();
    EXPECT_EQ(sizeOf(slots).h, sheet::kSlotSheet.h);
    for (int n = 0; n < sheet::kSlotBackdrops; ++n) {
        EXPECT_ON(sheet::slotBackdrop(n), slots);
        EXPECT_FALSE(hasKey(slots, sheet::slotBackdrop(n))) << n;
    }
    for (int side = 0; side <= 8; ++side)
        EXPECT_TRUE(cellsDiffer(slots, sheet::slotBackdrop(side), sheet::slotBackdrop(side + 9))) << side;
    for (int kind = 1; kind <= sheet::kKindIcons; ++kind) {
        EXPECT_ON(sheet::kindIcon(kind), slots);
        EXPECT_TRUE(showsSomething(slots, sheet::kindIcon(kind))) << kind;
    }
    // The status panel's pieces show something, each digit its own figure.
    for (const Rect r : {sheet::kBeyondSlotsBackdrop, sheet::kStandingIcon, sheet::kCarrierMark,
                         sheet::kStackMovesPlate, sheet::kStrengthBadge, sheet::kMovesBadge}) {
        EXPECT_ON(r, slots);
        EXPECT_TRUE(showsSomething(slots, r)) << str(r);
    }
    EXPECT_FALSE(hasKey(slots, sheet::kBeyondSlotsBackdrop));
    for (int d = 0; d < 10; ++d) {
        EXPECT_ON(sheet::panelDigit(d), slots);
        EXPECT_TRUE(showsSomething(slots, sheet::panelDigit(d))) << d;
        for (int other = 0; other < d; ++other)
            EXPECT_TRUE(cellsDiffer(slots, sheet::panelDigit(d), sheet::panelDigit(other))) << d << " " << other;
        // The figure is as tall as its frame and fills its width (the gold
        // and mana are read in it): light ink on the first and last rows and
        // columns of the digits that have them, and the key colour around
        // the strokes, so that a figure never shows as a block.
        const Rect r = sheet::panelDigit(d);
        auto inkedRow = [&](int y) {
            for (int x = r.x; x < r.x + r.w; ++x)
                if (slots.at(x, y) == kitart::kParchment) return true;
            return false;
        };
        EXPECT_TRUE(inkedRow(r.y) && inkedRow(r.y + r.h - 1)) << d << ": " << str(r);
        EXPECT_TRUE(hasKey(slots, r)) << d;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t p = slots.at(x, y);
                EXPECT_TRUE(p == kitart::kParchment || p == kitart::kKey) << d << " at " << x << "," << y;
            }
    }
    int left = 0, right = 0;
    const Rect eight = sheet::panelDigit(8);
    for (int y = eight.y; y < eight.y + eight.h; ++y) {
        left += slots.at(eight.x, y) == kitart::kParchment;
        right += slots.at(eight.x + eight.w - 1, y) == kitart::kParchment;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST(MapArtGeometry, MainScreenPiecesLieOnTheirPicturesAndFitTheMapView) {
    Canvas glyphs = kitart::badgeGlyphSheet();
    for (bool hl : {false, true}) {
        EXPECT_ON(sheet::badgeBackground(hl), glyphs);
        for (int g = 0; g < 12; ++g) {
            EXPECT_ON(sheet::badgeGlyph(g, hl), glyphs);
            EXPECT_TRUE(showsSomething(glyphs, sheet::badgeGlyph(g, hl))) << "glyph " << g;
        }
    }
    Canvas pieces = kitart::mainPictures();
    for (int n = 0; n < 6; ++n) EXPECT_FALSE(hasKey(pieces, sheet::commandCellLit(n)));
    Canvas turn = kitart::turnIndicatorSheet();
    for (int side = 0; side < 8; ++side)
        for (int col = 0; col <= sheet::kTurnEmptyColumn; ++col) EXPECT_FALSE(hasKey(turn, sheet::turnIndicator(side, col)));
    Canvas diplomacy = kitart::diplomacySheet();
    for (int n = 0; n < sheet::kDiplomacyMarks; ++n) EXPECT_ON(sheet::diplomacyMark(n), diplomacy);
    Canvas frame = kitart::reportFrame();
    EXPECT_EQ(frame.width(), sheet::kReportFrameSize.w);
    EXPECT_ON(sheet::kReportFrameInner, frame);

    for (int l = 0; l < 3; ++l) {
        const auto& L = sheet::kMainLayouts[l];
        SCOPED_TRACE(L.width);
        Canvas back = kitart::backdrop(l);
        EXPECT_EQ(back.width(), L.width);
        EXPECT_EQ(back.height(), L.height);
        for (int p = 0; p < 4; ++p) {
            Canvas c = kitart::framePiece(l, p);
            Size want = p == 0 ? L.topPiece : p == 3 ? L.bottomPiece : L.sidePiece;
            EXPECT_EQ(c.width(), want.w);
            EXPECT_EQ(c.height(), want.h);
        }
        // The pieces frame the map view exactly.
        EXPECT_EQ(L.topPiece.w, L.mapView.w);
        EXPECT_EQ(L.rightX + L.sidePiece.w, L.mapView.w);
        EXPECT_EQ(L.topPiece.h + L.sidePiece.h, L.bottomY);
        EXPECT_EQ(L.bottomY + L.bottomPiece.h, L.mapView.h);
        // Whatever the screen draws over the pieces lies wholly on painted
        // art, in the layout's own places: the turn-order strip with its
        // number and the info line (both restored from the top piece), the
        // turn indicator, the end marks and the diplomacy mark.
        const Canvas top = kitart::framePiece(l, 0), bottom = kitart::framePiece(l, 3);
        const Rect onTop[] = {{L.stripX, L.stripY, sheet::kStripNumberRight, sheet::kStripSlot.h},
                              {L.indicatorX, sheet::kTurnIndicatorY, 27, 27},
                              {L.infoX - sheet::kInfoNameLead, L.infoY, sheet::kInfoNameLead + sheet::kInfoLine.w,
                               sheet::kInfoLine.h}};
        for (const Rect& r : onTop) {
            EXPECT_ON(r, top);
            EXPECT_FALSE(hasKey(top, r)) << str(r);
        }
        const Rect onBottom[] = {
            {sheet::kEndMarksX, L.endMarksY - L.bottomY, sheet::kStripSlots * sheet::kEndMarkStep, sheet::kEndMark.h},
            {L.diplomacyX, L.diplomacyY - L.bottomY, 17, 17}};
        for (const Rect& r : onBottom) {
            EXPECT_ON(r, bottom);
            EXPECT_FALSE(hasKey(bottom, r)) << str(r);
        }
        // The per-side status lines start at (30, 100) of the view, on the
        // map beside the left piece's column.
        EXPECT_FALSE(showsSomething(kitart::framePiece(l, 1), {30, 100 - L.topPiece.h, 6, 13}));
    }
}

// A piece shows its own ground in the quadrant at each corner its code
// names, and a transition in the others: the blending types by the blend
// tables, the other types but the ground by their edge pieces 16..31; the
// ground shows itself whole.
TEST(MapArtBlend, QuadrantsFollowTheCornersOfEachPiece) {
    const Rect quadrant[4] = {{24, 0, 24, 24}, {24, 24, 24, 24}, {0, 24, 24, 24}, {0, 0, 24, 24}};  // NE, SE, SW, NW
    for (int slot = 0; slot < 11; ++slot) {
        const auto& t = kitart::names::kTerrainTypes[slot];
        SCOPED_TRACE(t.name);
        std::vector<uint8_t> own = kitart::groundInks(slot);
        std::set<uint8_t> ownSet(own.begin(), own.end());
        Canvas c = kitart::terrainSheet(slot);
        int phases = t.animated ? 4 : 1;
        for (int phase = 0; phase < phases; ++phase)
            for (int p = 0; p < 32; ++p) {
                int code = kitart::terrainCornerCode(slot, p);
                Rect cell = sheet::pieceCell(p);
                cell.y += phase * sheet::kPieceSheet.h;
                for (int q = 0; q < 4; ++q) {
                    int foreign = 0;
                    for (int y = 0; y < 24; ++y)
                        for (int x = 0; x < 24; ++x)
                            foreign += !ownSet.count(c.at(cell.x + quadrant[q].x + x, cell.y + quadrant[q].y + y));
                    if (code & (1 << q)) {
                        EXPECT_EQ(foreign, 0) << "piece " << p << " corner " << q << " should be its own ground";
                    }
                    else
                        EXPECT_GE(foreign, 24 * 24 / 5) << "piece " << p << " corner " << q << " should be a transition";
                }
            }
        // The join pieces of the blending types likewise, by their patterns,
        // their bands reaching the middles of the sides they name.
        if (t.moveClass < 1 || t.moveClass > 6) continue;
        const int midX[4] = {24, 45, 24, 2}, midY[4] = {2, 24, 45, 24};
        const uint8_t arm[4] = {tiles::kArmN, tiles::kArmE, tiles::kArmS, tiles::kArmW};
        for (int phase = 0; phase < phases; ++phase)
            for (int j = 0; j < tiles::kJoinPieces; ++j) {
                const tiles::BlendPattern pattern = tiles::kJoinPattern[j];
                const Rect cell = sheet::joinCell(j, t.animated, phase, 0, 0);
                for (int q = 0; q < 4; ++q) {
                    int foreign = 0;
                    for (int y = 0; y < 24; ++y)
                        for (int x = 0; x < 24; ++x)
                            foreign += !ownSet.count(c.at(cell.x + quadrant[q].x + x, cell.y + quadrant[q].y + y));
                    if (pattern.corners & (1 << q)) {
                        EXPECT_EQ(foreign, 0) << "join " << j << " corner " << q << " should be its own ground";
                    }
                    else
                        EXPECT_GE(foreign, 24 * 24 / 10) << "join " << j << " corner " << q << " should be a transition";
                }
                for (int side = 0; side < 4; ++side)
                    EXPECT_EQ(ownSet.count(c.at(cell.x + midX[side], cell.y + midY[side])) != 0,
                              (pattern.arms & arm[side]) != 0)
                        << "join " << j << " side " << side;
            }
    }
}

// The middle of each side of every piece the fix-up chooses shows the own
// ground exactly where the piece's pattern names a band, on every blending
// sheet and phase: two squares whose side blends both reach it.
TEST(MapArtBlend, EveryChosenPieceReachesTheSidesItsPatternNames) {
    const int midX[4] = {24, 45, 24, 2}, midY[4] = {2, 24, 45, 24};
    const uint8_t arm[4] = {tiles::kArmN, tiles::kArmE, tiles::kArmS, tiles::kArmW};
    std::set<int> chosen;
    for (int mask = 0; mask < 256; ++mask) chosen.insert(tiles::blendPiece(mask));
    for (int slot = 0; slot < 11; ++slot) {
        const auto& t = kitart::names::kTerrainTypes[slot];
        if (t.moveClass < 1 || t.moveClass > 6) continue;
        SCOPED_TRACE(t.name);
        std::vector<uint8_t> own = kitart::groundInks(slot);
        std::set<uint8_t> ownSet(own.begin(), own.end());
        Canvas c = kitart::terrainSheet(slot);
        for (int phase = 0; phase < (t.animated ? 4 : 1); ++phase)
            for (int p : chosen) {
                Rect cell = sheet::pieceCell(p);
                cell.y += phase * sheet::kPieceSheet.h;
                EXPECT_EQ(kitart::terrainCornerCode(slot, p), tiles::blendPatternOfPiece(p).corners);
                for (int side = 0; side < 4; ++side)
                    EXPECT_EQ(ownSet.count(c.at(cell.x + midX[side], cell.y + midY[side])) != 0,
                              (tiles::blendPatternOfPiece(p).arms & arm[side]) != 0)
                        << "piece " << p << " side " << side;
            }
    }
    EXPECT_EQ(tiles::blendPatternOfPiece(26).corners, 15);
    EXPECT_EQ(tiles::blendPatternOfPiece(27).corners, 15);
}

class MapArtFiles : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        kit::Kit k;
        kit::Diag diag;
        ASSERT_TRUE(kit::compileKit(kittest::sourceData(), k, diag)) << diag.text();
        palette = k.palette;
    }
    xPaletteFile palette{};
};

TEST_F(MapArtFiles, TwoBuildsGiveTheSameFilesWhichReadBackAtTheirSizes) {
    auto first = kitart::mapArtFiles(palette);
    auto second = kitart::mapArtFiles(palette);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, bytes] : first) EXPECT_TRUE(bytes == second[path]) << path << " differs between builds";
    for (const auto& p : kitart::mapPictures()) {
        SCOPED_TRACE(p.path);
        ASSERT_TRUE(first.count(p.path));
        const auto& bytes = first[p.path];
        xPicture pic;
        ASSERT_EQ(xDecodeBmp(bytes.data(), bytes.size(), pic), 0);
        EXPECT_EQ(pic.width, p.width);
        EXPECT_EQ(pic.height, p.height);
    }
    // Each shield file names a picture of its layer that the kit draws, and
    // is named like it (a side loads its shields by the entry's name).
    for (const auto& s : kitart::names::kShields) {
        const auto& shi = first[std::string("SHIELD/") + s.entry + ".SHI"];
        ASSERT_EQ(shi.size(), 50u) << s.entry;
        EXPECT_EQ(shi[0], s.layer);
        std::string picture(reinterpret_cast<const char*>(shi.data() + 1));
        std::string file = std::string(1, "BOC"[s.layer]) + picture;
        std::transform(file.begin(), file.end(), file.begin(), ::toupper);
        EXPECT_TRUE(first.count("SHIELD/" + file + ".BMP")) << file;
        EXPECT_EQ(file, s.entry);
    }
}

TEST_F(MapArtFiles, TheBitmapListNamesEachDrawnSheetUnderItsId) {
    std::string list = testenv::readFile(kittest::sourceData() + "/thn3/bitmaps.kit");
    std::map<int, std::string> files;
    std::regex record(R"(^bitmap (\d+) file="([^"]*)\")");
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, record)) files[std::stoi(m[1])] = m[2];
    }
    int named = 0;
    for (const auto& p : kitart::mapPictures()) {
        if (!p.bitmap) continue;
        ++named;
        std::string want = p.path.substr(0, p.path.size() - 4);
        std::replace(want.begin(), want.end(), '/', '\\');
        std::string got = files[p.bitmap];
        got.erase(std::remove(got.begin(), got.end(), '\\'), got.end());
        want.erase(std::remove(want.begin(), want.end(), '\\'), want.end());
        EXPECT_EQ(got, want) << "bitmap " << p.bitmap;
    }
    EXPECT_EQ(named, 41);
}

// A selected stack's leader is drawn, moving and waiting, from its whole
// picture file loaded into bitmap 64 (64 + side in a network game): the list
// holds those bitmaps at a figure file's size, and every built army and hero
// file has figure pixels in every cell the painter can take.
TEST_F(MapArtFiles, LeaderBitmapsHoldWholeFigureFilesWithEveryCellDrawn) {
    std::string list = testenv::readFile(kittest::sourceData() + "/thn3/bitmaps.kit");
    std::regex record(R"(^bitmap (\d+) file="None" keyed=1 width=(\d+) height=(\d+)$)");
    std::set<int> leaders;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, record) || std::stoi(m[1]) < 64 || std::stoi(m[1]) >= 72) continue;
        leaders.insert(std::stoi(m[1]));
        EXPECT_EQ(std::stoi(m[2]), sheet::kFigureFile.w) << line;
        EXPECT_EQ(std::stoi(m[3]), sheet::kFigureFile.h) << line;
    }
    EXPECT_EQ(leaders.size(), 8u);
    auto files = kitart::mapArtFiles(palette);
    const uint8_t key = uint8_t(kitart::kKeyEntry);  // the key ink's palette entry
    int checked = 0;
    for (const auto& [path, bytes] : files) {
        if (path.rfind("ARMY/", 0) != 0 && path.rfind("HERO/", 0) != 0) continue;
        SCOPED_TRACE(path);
        ++checked;
        xPicture pic;
        ASSERT_EQ(xDecodeBmp(bytes.data(), bytes.size(), pic), 0);
        auto drawn = [&](const Rect& r) {
            int n = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) n += pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)] != key;
            return n;
        };
        std::vector<Rect> cells = {sheet::kStandingFigure};
        for (int d = 0; d < sheet::kMoverDirections; ++d) {
            for (int step = 0; step < sheet::kMoverSteps; ++step) cells.push_back(sheet::moverCell(d, step));
            cells.push_back(sheet::blinkCell(d, false));
            cells.push_back(sheet::blinkCell(d, true));
        }
        for (const Rect& r : cells) EXPECT_GT(drawn(r), 100) << str(r);
    }
    EXPECT_EQ(checked, int(std::size(kitart::names::kArmyPictures) + std::size(kitart::names::kHeroPictures)));
}

// Each hero set names a portrait for a man and one for a woman; every one is
// a picture the kit draws, and no two sets show the same face.
TEST_F(MapArtFiles, EveryHeroSetHasTwoPortraitsOfItsOwn) {
    kit::TypeSet types;
    kit::Diag diag;
    ASSERT_TRUE(kit::compileTypeSet(kittest::sourceData() + "/types", types, diag)) << diag.text();
    ASSERT_FALSE(types.heroes.empty());
    const auto files = kitart::mapArtFiles(palette);
    std::map<std::string, std::string> setOf;           // picture name, the set naming it
    std::map<std::vector<uint8_t>, std::string> faces;  // portrait pixels, picture name
    for (const auto& [file, set] : types.heroes) {
        for (const std::string& picture : {rec::nameOf(set.malePicture), rec::nameOf(set.femalePicture)}) {
            SCOPED_TRACE(file + " " + picture);
            const auto it = files.find("HERO/" + picture + ".BMP");
            ASSERT_NE(it, files.end()) << "not drawn";
            const auto [at, fresh] = setOf.emplace(picture, file);
            EXPECT_TRUE(fresh) << "also named by " << at->second;
            if (!fresh) continue;
            xPicture pic;
            ASSERT_EQ(xDecodeBmp(it->second.data(), it->second.size(), pic), 0);
            const Rect r = sheet::kFigurePortrait;
            std::vector<uint8_t> face;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) face.push_back(pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)]);
            const auto [same, unlike] = faces.emplace(face, picture);
            EXPECT_TRUE(unlike) << "looks like " << same->second;
        }
    }
    EXPECT_EQ(setOf.size(), 2 * types.heroes.size());
}

TEST_F(MapArtFiles, ContactSheetHoldsEveryPicture) {
    kit::Diag diag;
    ASSERT_TRUE(kit::writeContactSheet(kittest::sourceData(), "contact", diag)) << diag.text();
    std::string bytes = testenv::readFile("contact/CONTACT.BMP");
    xPicture pic;
    ASSERT_EQ(xDecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic), 0);
    // One labelled cell per picture of the kit, no picture left out.
    Canvas sheet = kitart::contactSheet();
    EXPECT_EQ(pic.width, sheet.width());
    EXPECT_EQ(pic.height, sheet.height());
    EXPECT_GE(pic.width * pic.height, int(kitart::mapPictures().size()) * 96 * 96);
}

}  // namespace
