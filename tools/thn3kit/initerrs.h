// data\initerrs.txt in its file form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/thn3kit/diag.h"

namespace kit {

inline constexpr int kInitErrorLineMax = 79;  // lines of 80 characters with the terminator

std::vector<uint8_t> writeInitErrors(const std::vector<std::string>& lines);
// In the current folder; every line must end in CR LF.
bool readInitErrors(const char* name, std::vector<std::string>& lines, Diag& diag);
std::string printInitErrors(const std::vector<std::string>& lines);

}  // namespace kit
