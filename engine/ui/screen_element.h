// The root of everything a screen holds: an id, two corners local to the
// screen, the active and redraw flags and the type code of its class. The
// loader creates elements by type code (screen_loader.cpp); each class reads
// its own record, whose length only it knows (engine/core/control_records.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Positions and sizes read from records are held to this range, far beyond
// any screen, so that no sum or product made of them while drawing can
// overflow.
inline int32_t xRecordCoord(int32_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// Two inclusive corners in local screen coordinates.
struct xLocalRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class xcScreenElement {
public:
    virtual ~xcScreenElement() = default;
    // Draws the element when it should be shown; clears the redraw flag.
    virtual void draw() {}
    // Reads the element's record (the bytes after its type code, exactly its
    // class's length). False when the element must not be created.
    virtual bool load(const uint8_t* record, size_t size);

    // The point lies in the rectangle spanned by the corners, edges included,
    // whatever their order.
    bool xContains(int32_t x, int32_t y) const;
    // Both corners lie within the given rectangle (its corners normalised).
    bool xLiesWithin(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const;
    // xLiesWithin, or a corner of the given rectangle lies in the element.
    bool xOverlaps(int32_t rx1, int32_t ry1, int32_t rx2, int32_t ry2) const;
    bool xOverlapsRect(const xLocalRect& r) const { return xOverlaps(r.x1, r.y1, r.x2, r.y2); }
    xLocalRect xGetRect() const { return {x1, y1, x2, y2}; }
    // Places the element from a record's position and size (each held to a
    // 16-bit range): both corners and the size.
    void xPlaceFromRecord(int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t xLeft() const { return x1 < x2 ? x1 : x2; }
    int32_t xTop() const { return y1 < y2 ? y1 : y2; }

    int32_t id = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t width = 0, height = 0;
    int32_t active = 1;
    int32_t redraw = 0;
    int32_t typeCode = 0;

protected:
    // The placement override of the next screen (screen_placement.h) applied
    // to both corners and the size, in that order; false when the element is
    // left out.
    bool xApplyPlacement();
};
