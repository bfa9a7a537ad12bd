/*
 * Passes picture loads, copies, greying and clearing on to the engine's bitmap list through a
 * service that can be exchanged. gPictures is never null: it starts at the engine's service and
 * falls back to it. copyPictureCell also goes through pictures(), so it follows an exchanged
 * service.
 */
#include "game/state/pictures.h"

#include <algorithm>
#include <cstdlib>

#include "engine/gfx/bmap.h"
#include "engine/gfx/palette.h"
#include "engine/gfx/remap.h"

namespace {

// The weights add up to 100, so the result stays within 0..255: (0, 255, 0) gives 15045 / 100 =
// 150.
int paletteBrightness(const uint8_t* c) { return (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100; }

// Each colour the programs own goes to the grey entry nearest its
// brightness; an entry counts as grey when its three values lie within 3 of
// one another. Without a grey entry a colour stays.
void fillGreyTable(uint8_t table[256]) {
    // Starts as the identity, so the key colour and entries outside the program's range map to
    // themselves.
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
    for (int i = kFirstProgramColour; i <= kLastProgramColour; ++i) {
        if (i == kColourKey) continue;
        const int want = paletteBrightness(xPalette.colours[i]);
        int best = -1, bestGap = 1 << 30;
        for (int k = kFirstProgramColour; k <= kLastProgramColour; ++k) {
            const uint8_t* c = xPalette.colours[k];
            // (100, 102, 103) counts as grey, (100, 102, 104) does not.
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            if (k == kColourKey || hi - lo > 3) continue;
            const int gap = std::abs(paletteBrightness(c) - want);
            // The strict comparison keeps the lowest index when two greys are equally near.
            if (gap < bestGap) best = k, bestGap = gap;
        }
        if (best >= 0) table[i] = uint8_t(best);
    }
}

// The engine's bitmaps of the list.
class EnginePictures final : public PictureService {
public:
    bool load(int id, const char* name, int folderKind) override {
        if (name) xSetBmapFile(id, name, folderKind);
        return xLoadBmap(id) == 1;
    }
    void copy(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override {
        xBlitBmap(from, sx, sy, w, h, to, dx, dy);
    }
    void copyKeyed(int from, int sx, int sy, int w, int h, int to, int dx, int dy) override {
        xTransBmapToBmap(from, sx, sy, w, h, to, dx, dy);
    }
    void grey(int id, int x, int y, int w, int h) override {
        uint8_t table[256];
        // Built anew from the current palette at each call, so a palette change needs no extra
        // step here.
        fillGreyTable(table);
        xRemapRect(id, x, y, w, h, table);
    }
    void unload(int id) override { xUnloadBmap(id); }
    bool holds(int id, const char* name, int folderKind) const override { return xBmapHolds(id, name, folderKind); }
    void empty(int id) override {
        xcBmap* b = xBmapList.xFind(id);
        if (!b) return;
        b->xUnload();
        if (b->xLoad(0) != 0) return;
        int32_t pitch = 0;
        if (uint8_t* p = b->xLock(&pitch, nullptr)) {
            // Rows are stepped by the pitch, which may be larger than the width; only the visible
            // width is cleared.
            for (int y = 0; y < b->height; ++y)
                for (int x = 0; x < b->width; ++x) p[size_t(y) * size_t(pitch) + size_t(x)] = 0;
            b->xUnlock();
        }
    }
};

EnginePictures gEnginePictures;
PictureService* gPictures = &gEnginePictures;

}  // namespace

PictureService& pictures() { return *gPictures; }

// Only the pointer is kept, so the caller still owns the service and must keep it alive until
// another is set.
void setPictureService(PictureService* service) { gPictures = service ? service : &gEnginePictures; }

bool copyPictureCell(const char* name, int folderKind, int sx, int sy, int w, int h, int to, int dx, int dy) {
    // Each call replaces what the scratch bitmap held, so nothing should be kept there between
    // calls.
    if (!pictures().load(kBitmapScratch, name, folderKind)) return false;
    pictures().copy(kBitmapScratch, sx, sy, w, h, to, dx, dy);
    return true;
}
