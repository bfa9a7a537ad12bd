/*
 * Turns list entries into pixels on demand. A record is filled by hand or from the resource table,
 * and the first lock or load then allocates its surface, either zeroed at a preset size or decoded
 * from a picture file. Saving and grabbing both reach the pixels through the lock, so they load
 * the bitmap as a side effect. The surface is a raw heap buffer that no destructor frees, so each
 * load must be matched by an unload before its record goes away.
 */
#include "engine/gfx/bmap.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/bitmap_record.h"
#include "engine/core/le.h"
#include "engine/gfx/palette.h"
#include "engine/core/res_file.h"
#include "engine/core/long_step.h"
#include "engine/gfx/screen_coords.h"

xcBmapList xBmapList;

namespace {

// A picture name stays inside its folder: no root, drive or "..".
bool safeName(const char* name) {
    // An empty name fails on its first character, before the split into folders.
    if (!name[0] || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':')) return false;
    std::string s(name);
    for (char& c : s)
        if (c == '/') c = '\\';
    size_t start = 0;
    // Both slashes count as separators, and only a whole component equal to ".." is refused:
    // "a/../b" fails, "a..b" passes. The last component sets start to size + 1, which ends the
    // loop.
    while (start <= s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string::npos) end = s.size();
        if (s.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// False means only that the file did not open, which lets xLoad try the next extension. A file
// that opens but is too large yields true with no bytes, so a bad BMP is reported as invalid and
// the PCX is not tried.
bool readPicture(const char* name, int32_t kind, std::vector<uint8_t>& bytes) {
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, kind)) return false;
    uint32_t size = f.xGetSize();
    // No bytes: refused by the caller as no picture, never read.
    if (!plat::sizeWithin(f.xGetPath(), size, kMaxPictureFileBytes)) {
        bytes.clear();
        return true;
    }
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return true;
    }
    // Read in pieces, stopping at a short read.
    uint32_t got = 0;
    while (got < size) {
        uint32_t n = f.xRead(bytes.data() + got, std::min<uint32_t>(16384, size - got));
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

}  // namespace

// A w or h of 0 or less keeps the old size. The surface and the loaded flag are left alone, so
// unload first when the name changes.
void xcBmap::xSet(int32_t newId, const char* name, int32_t kind, int32_t isKeyed, int32_t w, int32_t h, int32_t grp) {
    id = newId;
    tavr::copyField(fileName, sizeof fileName, name);
    folderKind = kind;
    keyed = isKeyed;
    if (w > 0) width = w;
    if (h > 0) height = h;
    group = grp;
}

void xcBmap::xCreateBlank(int32_t w, int32_t h) { xSet(0, "None", 0, 0, w, h, 0); }

bool xcBmap::xIsBlank() const { return fileName[0] == 0 || strcasecmp(fileName, "None") == 0; }

uint16_t xcBmap::xLoad(int32_t) {
    if (loaded) return 0;
    // Bitmaps sharing a nonzero group take turns in memory. One is unloaded at most, as each load
    // keeps the group to a single loaded member. This comes before the new load, so if that fails
    // the group has none loaded.
    if (group != 0) {
        for (auto* b = static_cast<xcBmap*>(xBmapList.xFirst(0)); b; b = static_cast<xcBmap*>(xBmapList.xNext(1)))
            if (b != this && b->group == group && b->loaded) {
                b->xUnload();
                break;
            }
    }
    if (xIsBlank()) {
        if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
            return xk_ERROR_SURFACE;
        // calloc leaves every pixel at index 0, and the rows are packed, so the pitch is the
        // width.
        surface = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 1));
        if (!surface) return xk_ERROR_NOMEMORY;
        pitch = width;
    } else {
        if (!safeName(fileName)) return xk_ERROR_PICTMISSING;
        // Reading and decoding a picture is a step of a long load.
        xLongStep();
        std::string base = tavr::fieldText(fileName, sizeof fileName);
        std::vector<uint8_t> bytes;
        bool pcx = false;
        if (!readPicture((base + ".BMP").c_str(), folderKind, bytes)) {
            if (!readPicture((base + ".PCX").c_str(), folderKind, bytes)) return xk_ERROR_PICTMISSING;
            pcx = true;
        }
        if (bytes.empty() || bytes.size() > kMaxPictureFileBytes) return xk_ERROR_PICTINVALID;
        xPicture pic;
        uint16_t r = pcx ? xDecodePcx(bytes.data(), bytes.size(), pic) : xDecodeBmp(bytes.data(), bytes.size(), pic);
        if (r != 0) return r;
        surface = static_cast<uint8_t*>(std::malloc(pic.pixels.size()));
        if (!surface) return xk_ERROR_NOMEMORY;
        std::memcpy(surface, pic.pixels.data(), pic.pixels.size());
        width = pic.width;
        height = pic.height;
        pitch = width;
    }
    loaded = 1;
    // Each load of a keyed bitmap puts the key back to kColourKey, so another index has to be set
    // after loading.
    if (keyed) xSetColourKey(kColourKey);
    return 0;
}

// Pointers from xLock are dead after this. Calling it twice is harmless, since free accepts null.
// A blank bitmap keeps its size, because no file could supply it again.
void xcBmap::xUnload() {
    std::free(surface);
    surface = nullptr;
    lockedBits = nullptr;
    loaded = 0;
    pitch = 0;
    if (!xIsBlank()) width = height = 0;  // the next load reads the size again
}

// The old pixels go first, so a failed reload leaves the bitmap unloaded. A blank one comes back
// cleared to 0.
bool xcBmap::xReload() {
    xUnload();
    return xLoad(0) == 0;
}

// The offset is top * pitch + left: with a pitch of 320, a rectangle at left 10, top 2 starts at
// byte 650. Locks are not counted; lockedBits holds just the latest one.
uint8_t* xcBmap::xLock(int32_t* outPitch, const xRect* rect) {
    if (!loaded && xLoad(0) != 0) return nullptr;
    int64_t at = xLockOffset(rect, width, height, pitch);
    if (at < 0) return nullptr;
    if (outPitch) *outPitch = pitch;
    lockedBits = surface + at;
    return lockedBits;
}

int32_t xcBmap::xUnlock() {
    lockedBits = nullptr;
    return 0;
}

// An index outside 0..255 changes neither the key nor the keyed flag.
uint16_t xcBmap::xSetColourKey(int32_t index) {
    if (index < 0 || index > 255) return xk_ERROR_COLOURKEY;
    colourKey = uint8_t(index);
    keyed = 1;
    return 0;
}

void xcBmap::xGrabScreen(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    if (!xDisplay.xIsOpen()) return;
    // Cutting off the left or top moves the target by the same amount, so the remaining pixels
    // land where they would have: x = -3, w = 10, dx = 5 becomes x = 0, w = 7, dx = 8.
    if (x < 0) {
        w += x;
        dx -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        dy -= y;
        y = 0;
    }
    if (x + w > xDisplay.width) w = xDisplay.width - x;
    if (y + h > xDisplay.height) h = xDisplay.height - y;
    if (w <= 0 || h <= 0) return;
    int32_t dpitch = 0;
    xRect dr{dx, dy, dx + w, dy + h};
    // Only the screen side is clipped; if the target is not wholly on the bitmap, nothing is
    // copied. Locking here, before the screen write, keeps a possible file load outside the screen
    // mutex.
    uint8_t* dst = xLock(&dpitch, &dr);
    if (!dst) return;
    {
        xcScreenWrite write(x, y, w, h, /*changesScreen=*/false);
        int32_t spitch = 0;
        xRect sr{x, y, x + w, y + h};
        const uint8_t* src = xDisplay.xLock(&spitch, &sr);
        if (src) {
            for (int32_t j = 0; j < h; ++j)
                std::memcpy(dst + size_t(j) * size_t(dpitch), src + size_t(j) * size_t(spitch), size_t(w));
        }
        xDisplay.lockedBits = nullptr;  // read only: nothing new to show
    }
    xUnlock();
}

void xcBmap::xGrabScreenLocal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    xLocalToAbs(x, y);
    xGrabScreen(x, y, w, h, dx, dy);
}

bool xcBmap::xSaveBmp(const char* name, const xRect* rect) {
    if (!name || !*name) return false;
    int32_t p = 0;
    const uint8_t* px = xLock(&p, rect);
    if (!px) return false;  // never a file of headers without pixels
    // The size is read after the lock, since loading may have just set width and height.
    int32_t w = rect ? rect->right - rect->left : width;
    int32_t h = rect ? rect->bottom - rect->top : height;
    uint8_t rgb[256][3];
    // Palette values are 6-bit, so times 4 brings them to the 8-bit range: 63 becomes 252.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) rgb[i][c] = uint8_t(xPalette.colours[i][c] * 4);
    std::vector<uint8_t> file = xEncodeBmp8(px, w, h, p, rgb);
    xUnlock();
    return !file.empty() && plat::writeFileAtomic(name, file.data(), file.size());
}

uint16_t xcBmapList::xInit() {
    xResChunkHeader header{};
    if (!xResFile.xFindChunk(xRES_BITMAPS, 0, &header)) return xk_ERROR_NOBMAPTABLE;
    std::vector<uint8_t> body = xResFile.xReadChunk(xRES_BITMAPS, 0, &header);
    xLog(9, "xcBmapList::xInit: %d bitmaps\n", header.count);
    // Entry 0 of the table is skipped. Records are stepped by the stored recordSize, which may be
    // larger than xBitmapRecord but not smaller. Checking at against the body size first keeps the
    // subtraction from wrapping. On an error, the entries already added stay in the list.
    for (int32_t i = 1; i < header.count; ++i) {
        xBitmapRecord r{};
        size_t at = size_t(i) * size_t(header.recordSize);
        if (size_t(header.recordSize) < sizeof r || at > body.size() ||
            !tavr::loadRecord(r, body.data() + at, body.size() - at) ||
            !tavr::fieldTerminated(r.fileName, sizeof r.fileName)) {
            xLog(0, "xcBmapList::xInit: xk_ERROR_BMAPNOTFOUND\n");
            return xk_ERROR_BMAPNOTFOUND;
        }
        xcBmap b;
        b.xSet(r.id, r.fileName, r.folderKind, r.keyed, r.width, r.height, r.group);
        xcBmap* added = xAddBmap(b);
        if (!added) return xk_ERROR_NOMEMORY;
        // The load must go to the copy in the list, as b ends with this pass. Its result is
        // ignored, so a missing picture does not stop the table from being read.
        if (r.preload) added->xLoad(0);
    }
    return 0;
}

// A linear search; with duplicate ids the first in list order wins.
xcBmap* xcBmapList::xFind(int32_t id) {
    for (auto* b = static_cast<xcBmap*>(xFirst(0)); b; b = static_cast<xcBmap*>(xNext(1)))
        if (b->id == id) return b;
    return nullptr;
}

// The surface pointer is copied along with the record, so add a bitmap before loading it, or two
// records will own the same pixels.
xcBmap* xcBmapList::xAddBmap(const xcBmap& b) { return static_cast<xcBmap*>(xAdd(&b)); }

void xcBmapList::xUnloadAll() {
    for (auto* b = static_cast<xcBmap*>(xFirst(0)); b; b = static_cast<xcBmap*>(xNext(1))) b->xUnload();
}

// Unloading has to come first: clearing the list alone would lose the only pointers to the
// surfaces.
void xcBmapList::xReset() {
    xUnloadAll();
    xClear();
}
