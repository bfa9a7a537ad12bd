// thn3kit check: the built kit opened the way the programs open it, every
// table, screen and picture read, every reference followed.
#pragma once
#include <string>

#include "tools/thn3kit/kit_model.h"

namespace kit {

// Checks the kit in the current folder.
bool checkKit(Diag& diag);
// Checks the kit in gameDir.
bool checkKitIn(const std::string& gameDir, Diag& diag);

}  // namespace kit
