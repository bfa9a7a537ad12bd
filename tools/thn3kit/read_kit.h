// A built kit read back from the game folder (the current folder), the way
// the programs read it.
#pragma once
#include "tools/thn3kit/kit_model.h"

namespace kit {

bool readKit(Kit& out, Diag& diag);

}  // namespace kit
