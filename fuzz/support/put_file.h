// Writes a fuzz input (or a fixed record of the fixture) as a file of the
// scratch folder, replacing what was there. The file is written with the
// system's own calls, which take nothing from the heap: a target writes
// files for every input, and under AddressSanitizer every block freed is
// held in quarantine for a while, so a stream's buffer per file would make
// the run's memory climb.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

inline void put(const char* path, const uint8_t* data, size_t size) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) break;
        data += n;
        size -= size_t(n);
    }
    ::close(fd);
}

inline void put(const std::string& path, const uint8_t* data, size_t size) { put(path.c_str(), data, size); }

template <class T>
void putRecord(const std::string& path, const T& r) {
    put(path, reinterpret_cast<const uint8_t*>(&r), sizeof r);
}

}  // namespace fuzzsupport
