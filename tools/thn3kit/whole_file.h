// The built text files of the game folder: read whole, through the engine's
// file layer as the programs read them (a file that cannot be opened or
// read whole is an error named after it), and written as lines ending in
// CR LF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/thn3kit/diag.h"

namespace kit {

bool readWholeFile(const char* name, std::string& bytes, Diag& diag);
std::vector<uint8_t> crLfLines(const std::vector<std::string>& lines);

}  // namespace kit
