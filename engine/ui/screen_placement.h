// Placement overrides: a caller moves or re-sizes the elements of the next
// screen it opens, by an offset or by a table of places keyed by element id,
// and may give that screen another background. One override at a time; it
// holds from the call that sets it until a screen has loaded.
#pragma once
#include <cstdint>

// One entry of a caller's table. The table stays the caller's and must live
// until the next screen has loaded.
struct xCtrlPlacement {
    int32_t id;
    uint8_t visible;  // 0: the element is left out of the screen
    int32_t x, y, width, height;
};

// Mode 0: every element of the next screen moves by (dx, dy).
void xSetScreenOffset(int32_t dx, int32_t dy);
// Mode 1: elements named in the table take its place and size.
void xSetCtrlPlacement(int16_t count, const xCtrlPlacement* table);
// The background bitmap and size that replace the next screen's layout
// values while an override is active.
void xSetScreenBackdrop(int32_t bitmapId, int32_t width, int32_t height);

// Used by the element classes while loading; each returns false when the
// element must not be created.
bool xPlaceFirstCorner(int32_t id, int32_t* x, int32_t* y);
bool xPlaceSecondCorner(int32_t id, int32_t* x, int32_t* y);
bool xPlaceSize(int32_t id, int32_t* width, int32_t* height);
// Used by the screen stack: replaces the layout's background and size when
// an override with a backdrop is active.
void xGetBackdrop(int32_t* bitmapId, int32_t* width, int32_t* height);
// A screen has loaded: the override is spent.
void xEndPlacement();
bool xPlacementActive();
