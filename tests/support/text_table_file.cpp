/*
 * Builds the table in passes: offsets and empty lists first, then the strings, filling in each
 * offset once its target's position is known.
 */
#include "tests/support/text_table_file.h"

#include "engine/core/le.h"

namespace testenv {

// A table file: texts[n] holds text n's variants.
std::string tableFile(const std::vector<std::vector<std::string>>& texts) {
    std::vector<uint8_t> data(texts.size() * 4);
    tavr::ByteWriter w(data);
    std::vector<uint32_t> lists;
    for (const auto& t : texts) {
        lists.push_back(uint32_t(data.size()));
        w.u16(uint16_t(t.size()));
        w.u16(0);
        w.zeros(4 * t.size());
    }
    for (size_t n = 0; n < texts.size(); ++n) {
        tavr::putU32(data.data() + 4 * n, lists[n]);
        for (size_t v = 0; v < texts[n].size(); ++v) {
            // The 4 skips the list's count and zero word. For one text "a", the list is at 4, this
            // offset at 8 and the string at 12.
            tavr::putU32(data.data() + lists[n] + 4 + 4 * v, uint32_t(data.size()));
            w.bytes(texts[n][v].c_str(), texts[n][v].size() + 1);
        }
    }
    std::string file(4, '\0');
    tavr::putU32(reinterpret_cast<uint8_t*>(file.data()), uint32_t(data.size()));
    return file + std::string(data.begin(), data.end());
}

}  // namespace testenv
