/*
 * Finds an icon by scanning the registered table from its start, so the first of duplicate ids
 * wins.
 */
#include "engine/core/icon_resources.h"

namespace {
const xIconResource* g_table = nullptr;
}  // namespace

void xSetIconResources(const xIconResource* table) { g_table = table; }

const xIconResource* xLoadIcon(int id) {
    for (const xIconResource* r = g_table; r && r->id != 0; ++r)
        if (r->id == id) return r;
    return nullptr;
}
