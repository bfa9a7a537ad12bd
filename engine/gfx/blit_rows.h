// The rows of a blit: a rectangle of 8-bit pixels copied from one surface to
// another, opaque or leaving out the source's key colour. The fast forms are
// what every blit uses; the plain forms do the same a pixel at a time and
// stand as their reference. Source and destination may be the same surface;
// opaque rows then move as memmove moves them, keyed rows must not overlap.
#pragma once
#include <cstdint>

void xCopyRows(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h);
void xCopyRowsKeyed(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h,
                    uint8_t key);

void xCopyRowsPlain(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h);
void xCopyRowsKeyedPlain(const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h,
                         uint8_t key);
