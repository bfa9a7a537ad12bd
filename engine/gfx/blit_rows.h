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

// The fast forms in each width of step this processor runs (16 pixels
// everywhere; 32 and 64 where x86-64 has AVX2 and AVX-512): the blits take the
// widest, and a test compares each with the plain forms.
int xRowStepCount();
// The pixels of form `form`'s step (0 when there is no such form).
int xRowStep(int form);
void xCopyRowsStep(int form, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w, int32_t h);
void xCopyRowsKeyedStep(int form, const uint8_t* src, int32_t spitch, uint8_t* dst, int32_t dpitch, int32_t w,
                        int32_t h, uint8_t key);
