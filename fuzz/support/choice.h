// A fuzz input whose first byte chooses what the rest of it goes to (which
// file, which reader).
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Takes the first byte of the input as a choice among `count` (the byte
// modulo `count`), leaving `data` and `size` the bytes after it; -1 for an
// empty input, which chooses nothing.
inline int takeChoice(const uint8_t*& data, size_t& size, size_t count) {
    if (size == 0) return -1;
    const int which = int(data[0] % count);
    ++data;
    --size;
    return which;
}

}  // namespace fuzzsupport
