/*
 * Loads line, box, frame and bevel elements from their records and draws them with the primitives.
 * A load decodes the record, holds the corners to the coordinate range, works out the size and
 * then applies any placement override, whose result becomes the load's own. Drawing clears the
 * redraw flag even for an inactive shape, so it does not stay on the dirty list.
 */
#include "engine/ui/shapes.h"

#include <utility>

#include "engine/core/control_records.h"
#include "engine/core/le.h"
#include "engine/gfx/primitives.h"

namespace {

// Corners are inclusive, so 10 to 14 is a width of 5. The size comes out the same for unordered
// corners, which a line needs because it keeps its direction.
void orderAndSize(xcScreenElement& e, bool order) {
    if (order) {
        if (e.x1 > e.x2) std::swap(e.x1, e.x2);
        if (e.y1 > e.y2) std::swap(e.y1, e.y2);
    }
    e.width = (e.x2 > e.x1 ? e.x2 - e.x1 : e.x1 - e.x2) + 1;
    e.height = (e.y2 > e.y1 ? e.y2 - e.y1 : e.y1 - e.y2) + 1;
}

}  // namespace

bool xcLineShape::xLoadShape(const uint8_t* record, size_t size, int32_t code, bool orderCorners) {
    xShapeRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    x1 = xRecordCoord(r.x1);
    y1 = xRecordCoord(r.y1);
    x2 = xRecordCoord(r.x2);
    y2 = xRecordCoord(r.y2);
    active = r.active ? 1 : 0;
    colour = int16_t(r.colour);
    orderAndSize(*this, orderCorners);
    typeCode = code;
    // Placement runs last because it works on the finished corners and size.
    return xApplyPlacement();
}

bool xcLineShape::load(const uint8_t* record, size_t size) {
    // A line keeps its direction.
    return xLoadShape(record, size, xCTRL_LINE, false);
}
bool xcFilledBox::load(const uint8_t* record, size_t size) { return xLoadShape(record, size, xCTRL_FILLED_BOX, true); }
bool xcFrameBox::load(const uint8_t* record, size_t size) { return xLoadShape(record, size, xCTRL_FRAME_BOX, true); }

void xcLineShape::draw() {
    if (active) xDrawLine(x1, y1, x2, y2, colour);
    redraw = 0;
}

void xcFilledBox::draw() {
    // The rectangle is drawn from x1, y1 by width and height, so these must be the top left
    // corner; ordering at load ensures that.
    if (active) xFillRect(x1, y1, width, height, colour);
    redraw = 0;
}

void xcFrameBox::draw() {
    if (active) xDrawRect(x1, y1, width, height, colour);
    redraw = 0;
}

bool xcBevelBox::load(const uint8_t* record, size_t size) {
    xBevelBoxRecord r;
    if (!tavr::loadRecord(r, record, size)) return false;
    id = r.id;
    x1 = xRecordCoord(r.x1);
    y1 = xRecordCoord(r.y1);
    x2 = xRecordCoord(r.x2);
    y2 = xRecordCoord(r.y2);
    active = r.active ? 1 : 0;
    colour = int16_t(r.colour);
    secondColour = int16_t(r.secondColour);
    // Ordered too, since the bevel's two colours belong to fixed sides.
    orderAndSize(*this, true);
    typeCode = xCTRL_BEVEL_BOX;
    return xApplyPlacement();
}

void xcBevelBox::draw() {
    if (active) xDrawBevel(x1, y1, width, height, colour, secondColour);
    redraw = 0;
}
