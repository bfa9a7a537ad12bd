/*
 * Detects changes by laying the map header, cells and `ed` end to end as bytes and comparing them
 * with the copy kept in gSaved.
 */
#include "editor/map_changes.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/ed_record.h"
#include "game/state/map_file.h"

namespace editor {

namespace {

std::vector<uint8_t> gSaved;

// The header, every cell and the record, one after the other.
std::vector<uint8_t> currentWork() {
    std::vector<uint8_t> out(sizeof gMapHeader + sizeof gMapCells + sizeof ed);
    uint8_t* p = out.data();
    std::memcpy(p, &gMapHeader, sizeof gMapHeader);
    std::memcpy(p + sizeof gMapHeader, gMapCells, sizeof gMapCells);
    std::memcpy(p + sizeof gMapHeader + sizeof gMapCells, &ed, sizeof ed);
    return out;
}

}  // namespace

void markMapEditorSaved() { gSaved = currentWork(); }

bool mapEditorHasUnsavedWork() { return gSaved.empty() || gSaved != currentWork(); }

// An empty copy counts as unsaved work, so mapEditorHasUnsavedWork answers true until
// markMapEditorSaved is called again.
void resetMapChanges() {
    gSaved.clear();
    gSaved.shrink_to_fit();
}

}  // namespace editor
