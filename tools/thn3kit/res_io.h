// The resource file in its file layout: written from the in-memory kit, and
// read back through the engine's reader.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/thn3kit/kit_model.h"

namespace kit {

// Chunks 1 to 4 (record 0 left zero), 5 and 6 (record index = layout id,
// gaps zero), then one chunk 7 per control list in number order.
std::vector<uint8_t> writeResource(const ResKit& kit);
// Opens `name` in the current folder as the engine does and reads every
// table and control list. Structural faults (a chunk missing or twice, a
// record size the engine does not read, a text field without its zero, a
// layout out of its place) go to diag.
bool readResource(const char* name, ResKit& out, Diag& diag);

}  // namespace kit
