// Pixels, lines, outlines, bevels and filled rectangles in one palette
// index, on the screen (local coordinates) or in a bitmap by id (0 = the
// screen). A primitive that does not lie wholly on its surface draws nothing.
#pragma once
#include <cstdint>

void xSetDrawColour(int32_t colour);
int32_t xGetDrawColour();

void xPutPixelIn(int32_t bmapId, int32_t x, int32_t y, int32_t colour);
void xPutPixel(int32_t x, int32_t y, int32_t colour);
// The palette index of one pixel: of a bitmap by id (loaded first), or, for
// id 0, of the screen at local coordinates of the current screen. 0 when the
// bitmap is unknown or cannot load, the display is closed or the pixel lies
// outside. Our cursor is an overlay, so the screen holds no cursor pixels.
int32_t xGetPixel(int32_t bmapId, int32_t x, int32_t y);
// Both end points included.
void xDrawLineIn(int32_t bmapId, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void xDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void xDrawLineDefault(int32_t bmapId, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Outline on x..x+w-1, y..y+h-1: top, left, right and bottom lines.
void xDrawRectIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
void xDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
// Top and left in colourA, right and bottom in colourB.
void xDrawBevelIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA, int32_t colourB);
void xDrawBevel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colourA, int32_t colourB);
void xFillRectIn(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
void xFillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
void xFillRectDefault(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h);
// Inclusive corners, on the screen.
void xFillRectXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
void xFillRectCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
