/*
 * Reads the pictures of a program's bitmap list, then checks what is drawn from them.
 * checkPictures first goes through the bitmaps and fills a map from bitmap id to picture size;
 * checkFrames and checkCursorSheet test their rectangles against that map, so they must run after
 * it is filled. A bitmap whose picture failed to load, or lies in a folder kind other than 0, gets
 * no entry, and the later checks pass over it instead of reporting a second error for the same
 * cause.
 */
#include "tools/thn3kit/check_pictures.h"

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "engine/gfx/bmap.h"
#include "engine/core/file.h"
#include "engine/gfx/picture.h"
#include "game/state/anim_cursor_table.h"

namespace kit {
namespace {

struct Size {
    int32_t width = 0, height = 0;
};

// Such a record has no file to load, so checkPictures uses the size it declares as it stands.
bool isBlank(const std::string& name) { return name.empty() || strcasecmp(name.c_str(), "None") == 0; }

std::string bitmapName(int32_t id) { return "bitmap " + std::to_string(id); }

// The first entry of the programs' own (10..245) whose colour in an 8-bit
// BMP's table differs from the palette's, -1 when all agree or the file has
// no 8-bit table (the engine reads pixels as palette entries and never the
// table; but a picture painted against other colours shows wrong ones).
int tableMismatch(const std::vector<uint8_t>& bmp, const xPaletteFile& palette) {
    xBmpColourTable table;
    if (xReadBmpColourTable(bmp.data(), bmp.size(), table) != 0 || table.bits != 8) return -1;
    for (int i = 10; i < int(table.count) && i <= 245; ++i) {
        // The shift drops the low two bits, so table values 252 to 255 all match a palette value
        // of 63.
        const uint8_t* c = table.rgb[i];
        // Tables carry 8-bit values: compare on the palette's 6-bit scale.
        if ((c[0] >> 2) != palette.rgb[i][0] || (c[1] >> 2) != palette.rgb[i][1] || (c[2] >> 2) != palette.rgb[i][2])
            return i;
    }
    return -1;
}

bool readFile(const std::string& name, std::vector<uint8_t>& out) {
    xcFile f;
    // The size is held to the bound before the buffer is allocated, and a short read counts as
    // failure.
    if (!f.xOpen(name.c_str(), xFILE_READ, 0) || !plat::sizeWithin(name, f.xGetSize(), kMaxPictureFileBytes))
        return false;
    out.resize(f.xGetSize());
    return f.xRead(out.data(), uint32_t(out.size())) == out.size();
}

// The picture of one bitmap record, loaded as the program loads it.
bool loadPicture(const KitRecord& b, const xPaletteFile* palette, Size& size, Diag& diag) {
    std::string name = b.text("file");
    std::string what = bitmapName(b.id());
    xcBmap bmap;
    bmap.xSet(b.id(), name.c_str(), b.number("folder"), b.number("keyed"), b.number("width"), b.number("height"),
              0);
    uint16_t r = bmap.xLoad(0);
    // Taken before xUnload, and also when loading failed; the caller stores it only when this
    // function returns true.
    size = Size{bmap.width, bmap.height};
    bmap.xUnload();
    switch (r) {
        case 0: break;
        case xk_ERROR_PICTMISSING:
            diag.error(b.at, what + ": picture " + name + ".BMP (or .PCX) is missing");
            return false;
        case xk_ERROR_PICTINVALID:
            diag.error(b.at, what + ": picture " + name + " does not read (the engine takes BMPs of 1, 4 or 8 "
                                    "bits and 8-bit PCXs, at most 8192 a side)");
            return false;
        default:
            diag.error(b.at, what + ": picture " + name + " cannot be loaded (status " + std::to_string(r) + ")");
            return false;
    }
    std::vector<uint8_t> bytes;
    // The comparison needs a .BMP: when none reads, as for a picture that exists only as .PCX, it
    // is skipped without a message.
    if (palette && readFile(name + ".BMP", bytes)) {
        int entry = tableMismatch(bytes, *palette);
        if (entry >= 0)
            diag.error(b.at, what + ": the colour table of " + name + ".BMP is not the palette " + kPaletteName +
                                 " (entry " + std::to_string(entry) + " differs); its pixels would show other "
                                 "colours than it was painted in");
    }
    // A differing colour table is an error, but the picture has loaded and its size is good, so
    // frames on it are still checked.
    return true;
}

void checkFrames(const ProgramKit& p, const std::map<int32_t, Size>& sizes, Diag& diag) {
    for (const auto& f : p.res.frames) {
        if (f.number("callback")) continue;
        auto it = sizes.find(f.number("bitmap"));
        if (it == sizes.end()) continue;  // unresolved (validateRes) or not loaded (reported above)
        int32_t x = f.number("x"), y = f.number("y"), w = f.number("width"), h = f.number("height");
        const Size& s = it->second;
        // Edges may touch: on a picture 100 wide, x 90 with width 10 fits and x 91 does not. The
        // sums are 64-bit so that large record values cannot overflow and pass.
        if (x < 0 || y < 0 || int64_t(x) + w > s.width || int64_t(y) + h > s.height)
            diag.error(f.at, "frame " + std::to_string(f.id()) + ": " + std::to_string(w) + " x " +
                                 std::to_string(h) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") does not lie on " + bitmapName(it->first) + " (" + std::to_string(s.width) +
                                 " x " + std::to_string(s.height) + "); the engine would draw nothing");
    }
}

// Both programs create their cursor types from the sheet when they open and
// do not open without them.
void checkCursorSheet(const ProgramKit& p, const std::map<int32_t, Size>& sizes, Diag& diag) {
    bool listed = false;
    // Absence from the list is told apart from absence from sizes: the first is reported here, the
    // second already has its message from the bitmap loop.
    for (const auto& b : p.res.bitmaps) listed = listed || b.id() == kCursorSheetBitmap;
    Origin at{p.program.resName};
    std::string what = bitmapName(kCursorSheetBitmap) + ", the cursor sheet,";
    if (!listed) {
        diag.error(at, what + " is not in the bitmap list; the program does not open without it");
        return;
    }
    auto it = sizes.find(kCursorSheetBitmap);
    if (it == sizes.end()) return;  // reported with its picture
    for (const auto& t : kAnimCursorTypes) {
        // The frames of a type lie side by side in one row, so testing the far right and bottom
        // edges covers every cell.
        int32_t right = t.x + t.frames * kCursorCellWidth, bottom = t.y + kCursorCellHeight;
        if (right > it->second.width || bottom > it->second.height) {
            diag.error(at, what + " is " + std::to_string(it->second.width) + " x " +
                               std::to_string(it->second.height) + ": cursor type " + std::to_string(t.type) +
                               " needs it to reach (" + std::to_string(right) + ", " + std::to_string(bottom) + ")");
            return;
        }
    }
}

}  // namespace

void checkPictures(const ProgramKit& p, const xPaletteFile* palette, Diag& diag) {
    std::map<int32_t, Size> sizes;
    for (const auto& b : p.res.bitmaps) {
        Size size{b.number("width"), b.number("height")};
        if (isBlank(b.text("file"))) {
            sizes[b.id()] = size;
            continue;
        }
        int32_t folder = b.number("folder");
        if (folder != 0) {
            diag.warn(b.at, bitmapName(b.id()) + " lies in folder kind " + std::to_string(folder) +
                                ", which the program resolves; its picture is not looked for");
            continue;
        }
        // loadPicture replaces the declared size with the one the loader gives, so frames are
        // tested against the picture itself.
        if (loadPicture(b, palette, size, diag)) sizes[b.id()] = size;
    }
    checkFrames(p, sizes, diag);
    checkCursorSheet(p, sizes, diag);
}

}  // namespace kit
