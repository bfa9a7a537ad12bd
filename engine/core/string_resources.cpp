/*
 * Looks texts up by id in the registered table, where the first match wins.
 */
#include "engine/core/string_resources.h"

namespace {
const xStringResource* g_table = nullptr;
}

void xSetStringResources(const xStringResource* table) { g_table = table; }

const char* xLoadString(int id) {
    for (const xStringResource* r = g_table; r && r->text; ++r)
        if (r->id == id) return r->text;
    return "";
}
