/*
 * Turns a picture into the map, one pixel to a cell, with the popup that offers the files. The
 * popup's list is filled from the file search, and the chosen name goes to buildMapFromPicture,
 * which reads, decodes and checks the picture before it changes anything. Then the objects are
 * dropped, the cells rewritten one at a time, and the graphics fixed up over the whole map, since
 * a piece depends on its neighbours. gNames links the list's lines to file names while the popup
 * is open.
 */
#include "editor/map_picture.h"

#include <strings.h>

#include <algorithm>

#include "editor/boxes.h"
#include "editor/busy_cursor.h"
#include "editor/clear_map.h"
#include "editor/map_paint.h"
#include "editor/map_view.h"
#include "editor/screen_common.h"
#include "editor/strategic_map.h"
#include "engine/core/text_table.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/map_file.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

enum : int32_t { kPictureOk = 2, kPictureCancel = 3, kPictureList = 4 };

constexpr int kRefusedText = 24;
constexpr int kNotOpenedText = 25;
constexpr int kNotAPictureText = 26;
constexpr int kForbiddenText = 27;

constexpr int kFirstRoadColour = 22;
constexpr int kFirstForbiddenColour = 24;
constexpr int kFirstWoodsColour = 28;
// The low three bits are the kind and the piece starts at bit 3, so piece 9 of kind 0 is 9 << 3 =
// 0x48.
constexpr uint16_t kWoodsOverlay = 0x48;  // overlay kind 0, piece 9
// These bits of the cell's marks are cleared for every colour; bits 11, 12, 13 and 15 survive
// unless the cell becomes a road.
constexpr uint16_t kClearedMarks = 0x07FF | 0x4000;
constexpr int kFreshEdgePiece = 9;

std::vector<std::string> gNames;

// Only the upper bounds are tested, so x and y must not be negative. The map may be larger than
// the picture; the cells beyond it get colour 0.
int pixelAt(const uint8_t* pixel, int width, int height, int x, int y) {
    return x < width && y < height ? pixel[size_t(y) * size_t(width) + size_t(x)] : 0;
}

// The cell starts again as terrain 0, piece 0, which is also what lies under a road or woods and
// what stays when the set lacks the record asked for. Colours 24-27 would fall into the woods
// branch, so the caller must have refused them.
void convertCell(MapCell& c, int colour) {
    c.setTerrain(0);
    c.setPiece(0);
    c.marks = uint16_t(c.marks & ~kClearedMarks);
    if (colour < kFirstRoadColour) {
        if (!terrainPresent(colour)) return;
        c.setTerrain(colour);
        const int cls = terrainClass(colour);
        c.setPiece(cls >= 1 && cls <= 6 ? kFreshEdgePiece : 0);
    } else if (colour < kFirstForbiddenColour) {
        // A road colour clears the marks in full, even when the set has no such road and the cell
        // stays bare ground.
        c.marks = 0;
        if (!gTerrainTable.second[colour - kFirstRoadColour].name[0]) return;
        c.setFeature(kFeatureRoad);
        // Colour 22 gives 16 & 15 = 0 and colour 23 gives 17 & 15 = 1, the two road sets.
        c.setRoadSet((colour - 6) & 15);
        c.setRoadPiece(0);
    } else if (gTerrainTable.third[0].name[0]) {
        c.setWooded(true);
        c.overlay = uint16_t((c.overlay & 0xFF00) | kWoodsOverlay);
    }
}

void notice(int second, const std::string& text = {}) {
    showEditorNotice(xTextTable.xGetText(kRefusedText, 0), text.empty() ? xTextTable.xGetText(second, 0) : text.c_str(),
                     0, 0);
}

bool decodePicture(const std::vector<uint8_t>& bytes, const std::string& name, xPicture& out) {
    // Only the extension picks the decoder; a name without .pcx is read as a BMP.
    const bool pcx = name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".pcx") == 0;
    return (pcx ? xDecodePcx(bytes.data(), bytes.size(), out) : xDecodeBmp(bytes.data(), bytes.size(), out)) == 0 &&
           out.width > 0 && out.height > 0;
}

void fillPicturePopup() {
    gNames = listPictureFiles();
    xClearList(kPictureList);
    for (const std::string& n : gNames) xAddListLine(kPictureList, n.c_str());
    xAddListLine(kPictureList, nullptr);
}

void choosePicture() {
    const int line = xGetListSel(kPictureList);
    // The name is copied before the popup closes, because the close notice empties gNames.
    const std::string name = line >= 0 && line < int(gNames.size()) ? gNames[size_t(line)] : std::string();
    xScreenStack.xClosePopup();
    if (!name.empty()) buildMapFromPicture(name.c_str());
}

uint16_t picturePopupEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kPictureOk) choosePicture();
            else if (ev->id == kPictureCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_ACTIVATED: choosePicture(); return 0;
        case xEV_LINE_SELECTED: refreshAndRedrawTop(); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void picturePopupRefresh(xcScreen*) {
    xSetCtrlState(kPictureOk, 0);
    xSetCtrlState(kPictureCancel, 0);
    xScreenStack.xRedrawDirty();
}

void picturePopupNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gNames.clear();
        gNames.shrink_to_fit();
        return;
    }
    editorScreenNotify(code);
}

}  // namespace

PictureFault findForbiddenColour(const uint8_t* pixel, int width, int height) {
    PictureFault f;
    // The scan runs over the map's cells, so a forbidden colour in a part of the picture beyond
    // the map does no harm.
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x) {
            const int c = pixelAt(pixel, width, height, x, y);
            if (c >= kFirstForbiddenColour && c < kFirstWoodsColour) return {true, c, x, y};
        }
    return f;
}

PictureFault convertPictureToMap(const uint8_t* pixel, int width, int height) {
    // The whole picture is checked before the first cell is written, so a refusal never leaves a
    // half-converted map.
    const PictureFault f = findForbiddenColour(pixel, width, height);
    if (f.found) return f;
    for (int y = 0; y < gMapHeader.height; ++y)
        for (int x = 0; x < gMapHeader.width; ++x)
            if (MapCell* c = mapCellAt(x, y)) convertCell(*c, pixelAt(pixel, width, height, x, y));
    return f;
}

bool buildMapFromPicture(const char* name) {
    showBusyCursor();
    if (!name || !*name) return false;
    const std::string file = name;
    std::vector<uint8_t> bytes;
    // The shortest name accepted has five characters, one before a four-character extension such
    // as .bmp.
    if (file.size() < 5 || !plat::readWholeFile(file, bytes, kMaxPictureFileBytes)) {
        notice(kNotOpenedText);
        return false;
    }
    xPicture picture;
    if (!decodePicture(bytes, file, picture)) {
        notice(kNotAPictureText);
        return false;
    }
    const PictureFault f = findForbiddenColour(picture.pixels.data(), picture.width, picture.height);
    if (f.found) {
        notice(0, formatTextFields(xTextTable.xGetText(kForbiddenText, 0), {f.colour, f.x, f.y}));
        return false;
    }
    // Nothing below this point can refuse the picture, so the objects are given up only once the
    // map is sure to be made.
    dropMapObjects();
    convertPictureToMap(picture.pixels.data(), picture.width, picture.height);
    fixUpWholeMap();
    rebuildStrategicMapPictures(0);
    redrawEditorMap(true);
    return true;
}

std::vector<std::string> listPictureFiles() {
    std::vector<std::string> names;
    for (const char* pattern : {"*.pcx", "*.bmp"})
        for (const plat::DirEntry& e : plat::findFiles(pattern))
            if (!e.isDir && e.name.size() < kPictureNameSlot) names.push_back(e.name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

uint16_t openPicturePopup() {
    const uint16_t r = xScreenStack.xOpenPopup(kPicturePopup, picturePopupEvent, picturePopupRefresh,
                                               editorScreenCursor, picturePopupNotify, nullptr, -1, -1, -1, 0);
    // The list is filled only after the popup has opened; a failure code goes straight back to the
    // caller.
    if (r != 0) return r;
    fillPicturePopup();
    refreshAndRedrawTop();
    return 0;
}

void resetMapPicture() { gNames.clear(); }

}  // namespace editor
