// Writes a fuzz input (or a fixed record of the fixture) as a file of the
// scratch folder, replacing what was there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace fuzzsupport {

inline void put(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

template <class T>
void putRecord(const std::string& path, const T& r) {
    put(path, reinterpret_cast<const uint8_t*>(&r), sizeof r);
}

}  // namespace fuzzsupport
