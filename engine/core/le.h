// Stored and sent records are little-endian packed structs. Every record goes
// through these helpers, which bound every read and write by the bytes at hand.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "records are stored little-endian and copied as they lie in memory");

namespace tavr {

inline uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t getI16(const uint8_t* p) { return int16_t(getU16(p)); }
inline uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t getI32(const uint8_t* p) { return int32_t(getU32(p)); }
inline void putU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Copies a packed record out of bytes; false (record untouched) when short.
template <class T>
bool loadRecord(T& out, const void* src, size_t available) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (available < sizeof(T)) return false;
    std::memcpy(&out, src, sizeof(T));
    return true;
}

template <class T>
void storeRecord(void* dst, const T& in) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(dst, &in, sizeof(T));
}

// Reads values in order from a byte range; any read past the end sets the
// failed flag, yields zeros and leaves the position at the end.
class ByteReader {
public:
    ByteReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), n_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return n_; }
    size_t remaining() const { return n_ - pos_; }
    const uint8_t* here() const { return p_ + pos_; }

    bool bytes(void* dst, size_t n) {
        if (!take(n)) {
            std::memset(dst, 0, n);
            return false;
        }
        std::memcpy(dst, p_ + pos_ - n, n);
        return true;
    }
    bool skip(size_t n) { return take(n); }
    bool seek(size_t to) {
        if (to > n_) return fail();
        pos_ = to;
        return true;
    }
    uint8_t u8() { return take(1) ? p_[pos_ - 1] : 0; }
    uint16_t u16() { return take(2) ? getU16(p_ + pos_ - 2) : 0; }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() { return take(4) ? getU32(p_ + pos_ - 4) : 0; }
    int32_t i32() { return int32_t(u32()); }
    template <class T>
    bool record(T& out) {
        static_assert(std::is_trivially_copyable_v<T>);
        return bytes(&out, sizeof(T));
    }

private:
    bool take(size_t n) {
        if (!ok_ || n > n_ - pos_) return fail();
        pos_ += n;
        return true;
    }
    bool fail() {
        ok_ = false;
        pos_ = n_;
        return false;
    }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends values little-endian to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Grows the vector by n and copies into the grown part: the copy's
    // bound is the size just set, which the compiler sees. (A range insert
    // at end() gave GCC 12 a path moving a tail that is always empty, and
    // false -Wstringop-overflow warnings in the optimised build.) An empty
    // range may come with a null pointer, which memcpy must not get.
    void bytes(const void* src, size_t n) {
        if (n == 0) return;
        const size_t at = out_.size();
        out_.resize(at + n);
        std::memcpy(out_.data() + at, src, n);
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        uint8_t b[2];
        putU16(b, v);
        bytes(b, 2);
    }
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        uint8_t b[4];
        putU32(b, v);
        bytes(b, 4);
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    template <class T>
    void record(const T& in) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&in, sizeof(T));
    }
    size_t size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

// Copies a text into a fixed field: at most size - 1 characters, the rest of
// the field zero, so the field is always terminated within itself.
inline void copyField(char* field, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = 0;
    if (text)
        while (n + 1 < size && text[n]) ++n;
    std::memcpy(field, text ? text : "", n);
    std::memset(field + n, 0, size - n);
}

// A text read from a fixed field: up to the first zero, or the whole field
// when it holds none (callers then refuse it or cut it, as the record says).
inline std::string fieldText(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n]) ++n;
    return std::string(field, n);
}

// True when the field holds its terminating zero.
inline bool fieldTerminated(const char* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

}  // namespace tavr
