// thn3kit dump: the built kit turned back into its sources, laid out as
// under data/, so that a kit can be read, compared and rebuilt.
#pragma once
#include <map>
#include <string>

#include "tools/thn3kit/kit_model.h"

namespace kit {

// Source texts by their path under the data folder ("thn3/fonts.kit").
std::map<std::string, std::string> dumpFiles(const Kit& kit);
// Reads the kit in gameDir and writes its sources under outDir.
bool dumpKit(const std::string& gameDir, const std::string& outDir, Diag& diag);

}  // namespace kit
