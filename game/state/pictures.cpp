#include "game/state/pictures.h"

#include "engine/gfx/bmap.h"

namespace {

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
    void unload(int id) override { xUnloadBmap(id); }
    void empty(int id) override {
        xcBmap* b = xBmapList.xFind(id);
        if (!b) return;
        b->xUnload();
        if (b->xLoad(0) != 0) return;
        int32_t pitch = 0;
        if (uint8_t* p = b->xLock(&pitch, nullptr)) {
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

void setPictureService(PictureService* service) { gPictures = service ? service : &gEnginePictures; }

bool copyPictureCell(const char* name, int folderKind, int sx, int sy, int w, int h, int to, int dx, int dy) {
    if (!pictures().load(kBitmapScratch, name, folderKind)) return false;
    pictures().copy(kBitmapScratch, sx, sy, w, h, to, dx, dy);
    return true;
}
