// thn3kit build: every source under the data folder compiled, checked and
// written into the game folder with the art drawn in the kit's palette, or
// nothing written at all.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/thn3kit/kit_model.h"

namespace kit {

// Compiles data/<program>/{fonts,bitmaps,media,frames,texts}.kit,
// data/<program>/screens/*.kit, data/palette.kit, data/initerrs.txt and
// data/keys.t3.
bool compileKit(const std::string& dataDir, Kit& out, Diag& diag);
// The built files by their path in the game folder ("DATA/THN3.RES"), the
// drawn art ("PICTS/BTN96.BMP") among them.
std::map<std::string, std::vector<uint8_t>> kitFiles(const Kit& kit);
// compileKit and the samples' sources (scenarios.h), then every file
// written (each replaced whole), the type files and sample scenarios last.
bool buildKit(const std::string& dataDir, const std::string& gameDir, Diag& diag);
// Compiles the palette of dataDir and writes outDir/CONTACT.BMP, every drawn
// picture scaled into a labelled cell.
bool writeContactSheet(const std::string& dataDir, const std::string& outDir, Diag& diag);

}  // namespace kit
