// Colour remapping through the palette's tables: shadows, dimmed areas and
// shapes cast as shadows. Bitmap id 0 is the screen (local coordinates).
#pragma once
#include <cstdint>

// Every pixel p of the rectangle becomes table[p].
void xRemapRect(int32_t bmapId, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* table);
void xShadowRect(int32_t x, int32_t y, int32_t w, int32_t h);
void xDimRect(int32_t x, int32_t y, int32_t w, int32_t h);
// Each destination pixel becomes table[source pixel]; with skipKey, source
// pixels of colour 11 leave the destination as it is.
void xRemapBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy,
                int skipKey, const uint8_t* table);
void xShadowBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy);
void xShadowBlitScr(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
void xDimBlit(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy);
void xDimBlitScr(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
// Where the source is not colour 11, the destination pixel d becomes table[d].
void xRemapUnder(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy,
                 const uint8_t* table);
// xRemapUnder with the shadow table: darkens what lies under a shape.
void xCastShadow(int32_t srcId, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dstId, int32_t dx, int32_t dy);
