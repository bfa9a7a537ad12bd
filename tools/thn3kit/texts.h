// The text tables in their file layout.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/thn3kit/kit_model.h"

namespace kit {

inline constexpr int32_t kMaxTextNumber = 32767;
inline constexpr int32_t kMaxTextLength = 79;  // what xGetText hands out

std::vector<uint8_t> writeTextTable(const TextKit& kit);
// Through the engine's own reader, in the current folder.
bool readTextTable(const char* name, TextKit& out, Diag& diag);
std::string printTexts(const TextKit& kit);

}  // namespace kit
