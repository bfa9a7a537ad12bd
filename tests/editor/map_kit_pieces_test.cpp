// The editor's fix-up against the kit's art: on every sample scenario, the
// pieces the fix-up chooses (edged terrain, woods, ordinary and diagonal
// roads) are taken away and the whole-map fix-up and the road smoothing
// must give every one of them back. The only other pieces that may change
// are those the kit leaves as painted: plain ground below piece 8 and the
// types from 11 up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_paths.h"
#include "editor/map_paint.h"
#include "editor/scenario_loader.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;

bool keptRoadPiece(int p) { return p == 7 || (p >= 10 && p <= 15) || (p >= 18 && p <= 23); }
bool special(int p) { return p == 26 || p == 27; }

class KitPieces : public EditorModel {};

TEST_F(KitPieces, TheFixUpGivesBackEverySamplesPieces) {
    openEditor();
    std::vector<std::string> samples;
    for (const auto& e : std::filesystem::directory_iterator("SCENARIO"))
        if (e.path().filename() != "WEST") samples.push_back(e.path().filename().string());
    ASSERT_GE(samples.size(), 6u);
    int edges = 0, woods = 0, roads = 0, diagonals = 0;
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample);
        ASSERT_TRUE(editor::setCurrentScenarioName(sample.c_str()));
        ASSERT_TRUE(editor::loadScenarioForEditing());
        const std::vector<MapCell> kit(gMapCells, gMapCells + kMapCellArea);
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) {
                MapCell& c = *mapCellAt(x, y);
                const int cls = editor::terrainClass(c.terrain());
                if (editor::isPlainType(c.terrain()) && cls >= 1 && cls <= 6 && !special(c.piece())) {
                    c.setPiece(0);
                    ++edges;
                }
                if (c.wooded() && !special(c.overlayPiece())) {
                    c.setOverlayPiece(0);
                    ++woods;
                }
                if (c.feature() == kFeatureRoad &&
                    (c.roadSet() == 1 || (c.roadSet() == 0 && !keptRoadPiece(c.roadPiece())))) {
                    ++(c.roadSet() ? diagonals : roads);
                    c.setRoadSet(0);
                    c.setRoadPiece(0);
                }
            }
        editor::fixUpWholeMap();
        editor::smoothRoads();
        int wrong = 0;
        for (int y = 0; y < gMapHeader.height; ++y)
            for (int x = 0; x < gMapHeader.width; ++x) {
                const MapCell& c = *mapCellAt(x, y);
                const MapCell& k = kit[size_t(cellIndex(gMapHeader, x, y))];
                const int t = k.terrain();
                const bool painted = t >= editor::kFirstBlockType || (editor::terrainClass(t) == 0 && k.piece() < 8);
                if (!painted && c.piece() != k.piece() && wrong++ < 5)
                    ADD_FAILURE() << "terrain " << t << " at (" << x << ", " << y << "): " << c.piece()
                                  << " for the kit's " << k.piece();
                if (c.overlayPiece() != k.overlayPiece() && wrong++ < 5)
                    ADD_FAILURE() << "woods at (" << x << ", " << y << "): " << c.overlayPiece() << " for the kit's "
                                  << k.overlayPiece();
                if ((c.roadPiece() != k.roadPiece() || c.roadSet() != k.roadSet()) && k.feature() == kFeatureRoad &&
                    wrong++ < 5)
                    ADD_FAILURE() << "road at (" << x << ", " << y << "): " << c.roadSet() << "/" << c.roadPiece()
                                  << " for the kit's " << k.roadSet() << "/" << k.roadPiece();
            }
        EXPECT_EQ(wrong, 0);
    }
    // The samples between them hold every kind of piece.
    EXPECT_GT(edges, 0);
    EXPECT_GT(woods, 0);
    EXPECT_GT(roads, 0);
    EXPECT_GT(diagonals, 0);
}

}  // namespace
