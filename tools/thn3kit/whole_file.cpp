/*
 * Loads a file into a string with one read, reporting failure through diag and a false result, and
 * joins lines into a byte buffer.
 */
#include "tools/thn3kit/whole_file.h"

#include "engine/core/file.h"

namespace kit {

bool readWholeFile(const char* name, std::string& bytes, Diag& diag) {
    bytes.clear();
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, 0)) {
        diag.error(Origin{name}, "the file cannot be opened");
        return false;
    }
    // The kit's text files are small; anything near this size is none.
    constexpr uint32_t kMostBytes = 16u << 20;
    // Checked before the buffer is allocated; exactly 16777216 bytes still passes.
    if (f.xGetSize() > kMostBytes) {
        diag.error(Origin{name}, "the file is larger than such a file can be");
        return false;
    }
    bytes.assign(f.xGetSize(), '\0');
    // A short read fails too, leaving bytes at full size, so go by the result.
    if (f.xRead(bytes.data(), uint32_t(bytes.size())) != bytes.size()) {
        diag.error(Origin{name}, "the file cannot be read");
        return false;
    }
    return true;
}

std::vector<uint8_t> crLfLines(const std::vector<std::string>& lines) {
    std::vector<uint8_t> out;
    for (const auto& l : lines) {
        out.insert(out.end(), l.begin(), l.end());
        // The last line gets its ending too: "ab" alone gives four bytes.
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

}  // namespace kit
