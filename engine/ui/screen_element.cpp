/*
 * Gives screen elements their rectangle and the hit and overlap tests on it. Corners are
 * inclusive, and the tests sort them first where their order matters, so a rectangle given
 * backwards still works.
 */
#include "engine/ui/screen_element.h"

#include <algorithm>

#include "engine/ui/screen_placement.h"

bool xcScreenElement::load(const uint8_t*, size_t) { return true; }

void xcScreenElement::xPlaceFromRecord(int32_t x, int32_t y, int32_t w, int32_t h) {
    x1 = xRecordCoord(x);
    y1 = xRecordCoord(y);
    width = xRecordCoord(w);
    height = xRecordCoord(h);
    // The last pixel belongs to the element: x 10 with width 5 gives x2 14.
    x2 = x1 + width - 1;
    y2 = y1 + height - 1;
}

bool xcScreenElement::xContains(int32_t x, int32_t y) const {
    return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) && y <= std::max(y1, y2);
}

bool xcScreenElement::xLiesWithin(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const {
    int32_t l = std::min(rx1, rx2), r = std::max(rx1, rx2), t = std::min(ry1, ry2), b = std::max(ry1, ry2);
    auto in = [&](int32_t x, int32_t y) { return x >= l && x <= r && y >= t && y <= b; };
    return in(x1, y1) && in(x2, y2);
}

bool xcScreenElement::xOverlaps(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const {
    return xLiesWithin(rx1, ry1, rx2, ry2) || xContains(rx1, ry1) || xContains(rx2, ry1) || xContains(rx1, ry2) ||
           xContains(rx2, ry2);
}

bool xcScreenElement::xApplyPlacement() {
    // The first step that returns false ends the chain, so the later placement calls are not made.
    return xPlaceFirstCorner(id, &x1, &y1) && xPlaceSecondCorner(id, &x2, &y2) && xPlaceSize(id, &width, &height);
}
