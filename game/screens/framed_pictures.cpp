#include "game/screens/framed_pictures.h"

#include <algorithm>

#include "engine/gfx/bmap.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/control.h"
#include "engine/ui/screen_stack.h"

namespace {

struct FrameKind {
    int bitmap;
    sheet::Size size;
    sheet::Rect window;
};
constexpr FrameKind kSmall = {sheet::kBmpSmallFrame, sheet::kSmallFrameSize, sheet::kSmallFrameInner};
constexpr FrameKind kLarge = {sheet::kBmpReportFrame, sheet::kReportFrameSize, sheet::kReportFrameInner};

// A bitmap of the list, loaded; null when it is not listed or does not load.
xcBmap* loadedBitmap(int id) {
    xcBmap* b = xBmapList.xFind(id);
    if (!b || b->xLoad() != 0) return nullptr;
    return b;
}

// Composes the rectangle (sx, sy, w, h) of `picture` in the frame and draws
// the result keyed at the local point (x, y).
void drawFramed(const FrameKind& kind, xcBmap* picture, int sx, int sy, int w, int h, int x, int y) {
    xcBmap* frame = loadedBitmap(kind.bitmap);
    if (!picture || !frame || sx < 0 || sy < 0) return;
    xcBmap work;
    work.xCreateBlank(kind.size.w, kind.size.h);
    if (work.xLoad() != 0) return;
    xBlit(frame, 0, 0, std::min(frame->width, kind.size.w), std::min(frame->height, kind.size.h), &work, 0, 0);
    // Bitmap blits draw nothing unless both rectangles lie wholly on their
    // bitmaps: cut what lies past the picture, and what lies past the
    // window, so that the frame's transparent outer corners never show it.
    w = std::min({w, picture->width - sx, kind.window.w});
    h = std::min({h, picture->height - sy, kind.window.h});
    if (w > 0 && h > 0) xBlit(picture, sx, sy, w, h, &work, kind.window.x, kind.window.y);
    xTransBlit(frame, 0, 0, std::min(frame->width, kind.size.w), std::min(frame->height, kind.size.h), &work, 0, 0);
    work.xSetColourKey(kColourKey);
    xTransScr(&work, 0, 0, kind.size.w, kind.size.h, x, y);
    work.xUnload();
}

void drawFramedFrame(const FrameKind& kind, int frameId, int x, int y) {
    const xcImageFrame* f = xFrameTable.xFind(frameId);
    if (!f || f->callback) return;
    drawFramed(kind, loadedBitmap(f->bitmapId), f->x, f->y, f->width, f->height, x, y);
}

}  // namespace

void drawFramedPicture(int frameId, int x, int y) { drawFramedFrame(kSmall, frameId, x, y); }

void drawFramedPictureFile(const char* file, int sx, int sy, int w, int h, int x, int y, int folderKind) {
    if (!file || !*file) return;
    xcBmap picture;
    picture.xSet(0, file, folderKind, 0, 0, 0, 0);
    // A blank name would give a blank surface, not a picture.
    if (picture.xIsBlank() || picture.xLoad() != 0) return;
    drawFramed(kSmall, &picture, sx, sy, w, h, x, y);
    picture.xUnload();
}

void drawLargeFramedPicture(int frameId, int x, int y) { drawFramedFrame(kLarge, frameId, x, y); }

void drawLargeFramedBitmap(int bitmapId, int sx, int sy, int w, int h, int x, int y) {
    drawFramed(kLarge, loadedBitmap(bitmapId), sx, sy, w, h, x, y);
}

int iconColumn(int iconType) {
    // Types 0-5 and 9, 10, 14-24 take their own column; the others trade.
    switch (iconType) {
        case 6: return 7;
        case 7: return 8;
        case 8: return 13;
        case 11: return 6;
        case 12: return 11;
        case 13: return 12;
        default: return iconType >= 0 && iconType < sheet::kIconButtonColumns ? iconType : -1;
    }
}

void drawIconButton(int iconType, int x, int y, int state, int controlId) {
    const int column = iconColumn(iconType);
    if (column < 0) return;
    if (controlId > 0) {
        if (auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(controlId)))
            if (!c->visible || !c->active || c->state == xSTATE_DISABLED) state = kIconDisabledRow;
    }
    if (state < 0 || state >= sheet::kIconButtonRows) return;
    xcBmap* icons = loadedBitmap(sheet::kBmpIconButtons);
    if (!icons) return;
    const sheet::Rect r = sheet::iconButton(column, state);
    xTransScr(icons, r.x, r.y, r.w, r.h, x, y);
}
