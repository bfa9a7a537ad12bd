// A built file of the game folder read whole, through the engine's file
// layer as the programs read it; a file that cannot be opened or read whole
// is an error named after it.
#pragma once
#include <string>

#include "tools/thn3kit/diag.h"

namespace kit {

bool readWholeFile(const char* name, std::string& bytes, Diag& diag);

}  // namespace kit
