// The program's icon resources (our extension): small pictures a program
// builds in (the window's icon), registered like its string resources. An icon is 32-bit
// 0xAARRGGBB pixels, rows top to bottom.
#pragma once
#include <cstdint>
#include <vector>

struct xIconResource {
    int id = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The table stays the caller's; it ends with an entry whose id is 0.
void xSetIconResources(const xIconResource* table);
// The icon `id`, or null when the table has none; the handle that
// xcTavr::xSetIcon takes.
const xIconResource* xLoadIcon(int id);
