// The map view's city painter against the art tool: the sixteen parts of a
// city, each painted by itself through MapView::paintCellFeature from the
// kit's city sheet, make up the whole-city picture the art draws.
#include <gtest/gtest.h>

#include <string>

#include "game/map/map_canvas.h"
#include "game/map/map_view.h"
#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_palette.h"

namespace {

using kitart::Canvas;

// Draws keyed copies from one art sheet into one art canvas.
class ArtCanvas final : public MapCanvas {
public:
    ArtCanvas(const Canvas& sheet, Canvas& target) : sheet_(sheet), target_(target) { setMapCanvas(this); }
    ~ArtCanvas() override { setMapCanvas(nullptr); }
    bool load(int) override { return true; }
    void unload(int) override {}
    bool exists(int) override { return true; }
    void copy(int, int, int, int, int, int, int, int) override { ++others; }
    void copyKeyed(int src, int sx, int sy, int w, int h, int, int dx, int dy) override {
        if (src < sheet::kBmpCitySheets || src > sheet::kBmpCitySheets + 3) {
            ++others;
            return;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t p = sheet_.at(sx + x, sy + y);
                if (p != kitart::kKey) target_.set(dx + x, dy + y, p);
            }
    }
    void copyShadowed(int, int, int, int, int, int, int, int) override { ++others; }
    void copyDimmed(int, int, int, int, int, int, int, int) override { ++others; }
    void castShadow(int, int, int, int, int, int, int, int) override { ++others; }
    void fill(int, int, int, int, int, int) override { ++others; }
    void imageFrame(int, int, int) override { ++others; }
    int others = 0;

private:
    const Canvas& sheet_;
    Canvas& target_;
};

TEST(CityParts, PaintedPartByPartTheyMakeTheWholeCity) {
    MapView view;  // not set up: its counters are 0
    for (int kind = 0; kind < 4; ++kind) {
        Canvas sheetCanvas = kitart::citySheet(kind);
        for (int state = 0; state < 4; ++state)
            for (int owner : {0, 3, 7}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " state " + std::to_string(state) + " owner " +
                             std::to_string(owner));
                Canvas map(4 * sheet::kSquare, 4 * sheet::kSquare, kitart::kKey);
                ArtCanvas canvas(sheetCanvas, map);
                // Layer by layer over the whole picture, as the painter does.
                for (int layer = 1; layer <= 2; ++layer)
                    for (int code = 0; code < 16; ++code)
                        view.paintCellFeature((code % 4) * sheet::kSquare, (code / 4) * sheet::kSquare, layer,
                                              code | owner << 4 | state << 8, kind, 0, 1);
                EXPECT_EQ(canvas.others, 0);
                Canvas want = kitart::cityReference(kind, state, owner, state ? 0 : -1, -1);
                const int ox = sheet::kSquare - sheet::kCityColumnX[1], oy = sheet::kSquare - sheet::kCityRowY[1];
                int wrong = 0;
                for (int y = 0; y < map.height(); ++y)
                    for (int x = 0; x < map.width(); ++x) {
                        bool onPicture = x >= ox && y >= oy && x - ox < want.width() && y - oy < want.height();
                        wrong += map.at(x, y) != (onPicture ? want.at(x - ox, y - oy) : uint8_t(kitart::kKey));
                    }
                EXPECT_EQ(wrong, 0);
            }
    }
}

}  // namespace
