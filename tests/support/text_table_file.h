// Builds the bytes of a text-table file for tests: texts[n] holds text n's
// variants.
#pragma once
#include <string>
#include <vector>

namespace testenv {

std::string tableFile(const std::vector<std::vector<std::string>>& texts);

}  // namespace testenv
