// Hot areas (type 3): an image frame that can be held down; it looks the
// same in every state.
#include "engine/ui/control.h"
#include "engine/gfx/image_frame.h"
#include "engine/core/le.h"
#include "engine/ui/screen_stack.h"

bool xcHotArea::load(const uint8_t* record, size_t size) {
    xHotAreaRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    frameId = r.frameId;
    return xLoadBase(xCTRL_HOT_AREA, r.id, r.x, r.y, r.width, r.height, r.visible, r.helpTitle, r.helpText, 0, 0);
}

void xcHotArea::draw() {
    if (!xBeginDraw() || frameId == 0) return;
    const xcImageFrame* f = xFrameTable.xFind(frameId);
    if (!f) return;
    if (f->keyed) {
        xLocalRect r = xGetRect();
        xScreenStack.xRestoreRect(&r);
    }
    f->xDraw(x1, y1, id);
}
