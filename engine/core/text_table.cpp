/*
 * Loads a block of texts into memory and hands them out by number and variant. The file holds a
 * 4-byte length and then the block, which starts with an index of 32-bit offsets; each leads to a
 * variant count and, 4 bytes in, the offsets of the texts, all counted from the block's start.
 * Loading does not refuse bad offsets, so the lookups check those they read against dataSize.
 */
#include "engine/core/text_table.h"

#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/dice.h"
#include "engine/core/memory.h"

xcTextTable xTextTable("TAVRTEXT.TEX");

namespace {
const char kEmpty[] = "";
}

xcTextTable::xcTextTable(const char* name) : nextBuffer(0), data(nullptr), loaded(0) {
    std::memset(buffers, 0, sizeof buffers);
    tavr::copyField(fileName, sizeof fileName, name);
}

xcTextTable::~xcTextTable() { xFree(); }

int xcTextTable::xLoad(const char* name) {
    // A loaded table stays as it is, even for another name; xFree must come first.
    if (loaded) return 1;
    if (name) tavr::copyField(fileName, sizeof fileName, name);
    xcFile f;
    if (!f.xOpen(fileName, xFILE_READ, 0)) return 0;
    uint8_t head[4];
    if (f.xRead(head, 4) != 4) return 0;
    uint32_t length = tavr::getU32(head);
    // A length the file cannot hold would leave part of the block unread.
    uint32_t fileSize = f.xGetSize();
    if (fileSize < 4 || length > fileSize - 4) return 0;
    if (!plat::sizeWithin(f.xGetPath(), fileSize, kMaxTextTableBytes)) return 0;
    uint8_t* block = static_cast<uint8_t*>(xAllocMem(length ? length : 1));
    if (!block) return 0;
    if (f.xRead(block, length) != length) {
        xFreeMem(block);
        return 0;
    }
    f.xClose();
    data = block;
    dataSize = length;

    // The count is not stored. The index runs from offset 0 up to the first
    // byte any of its entries points at (variant lists follow the index).
    uint32_t limit = dataSize;
    uint32_t n = 0;
    // With 12 in the first entry, and no lower offset after it, the limit drops to 12 and the
    // count is 3. Entries that point back into the index read so far do not lower it.
    while (4 * (uint64_t(n) + 1) <= limit) {
        uint32_t entry = tavr::getU32(data + 4 * n);
        if (entry >= 4 * (uint64_t(n) + 1) && entry < limit) limit = entry;
        ++n;
    }
    textCount = int32_t(n);
    loaded = 1;
    return 1;
}

void xcTextTable::xFree() {
    if (data) xFreeMem(data);
    data = nullptr;
    dataSize = 0;
    textCount = 0;
    loaded = 0;
}

int64_t xcTextTable::listOffset(int32_t number) const {
    if (!loaded || number < 0 || number >= textCount) return -1;
    uint32_t o = tavr::getU32(data + 4 * uint32_t(number));
    if (uint64_t(o) + 4 > dataSize) return -1;
    return o;
}

int32_t xcTextTable::xVariantCount(int32_t number) const {
    int64_t o = listOffset(number);
    if (o < 0) return 0;
    uint32_t v = tavr::getU16(data + o);
    // Only the offsets that lie in the data count.
    uint64_t room = (dataSize - uint64_t(o) - 4) / 4;
    // With 8 bytes left after the list's first 4, a stated count of 5 gives 2.
    return int32_t(v < room ? v : room);
}

std::string_view xcTextTable::xRawText(int32_t number, int32_t variant) const {
    if (variant < 0 || variant >= xVariantCount(number)) return {};
    int64_t o = listOffset(number);
    uint32_t s = tavr::getU32(data + o + 4 + 4 * int64_t(variant));
    if (s >= dataSize) return {};
    const char* p = reinterpret_cast<const char*>(data + s);
    // A text without a closing zero ends at the end of the data.
    const void* end = std::memchr(p, 0, dataSize - s);
    size_t n = end ? size_t(static_cast<const char*>(end) - p) : size_t(dataSize - s);
    return std::string_view(p, n);
}

const char* xcTextTable::xGetText(int32_t number, int32_t variant) {
    if (!loaded) return kEmpty;
    int32_t variants = xVariantCount(number);
    if (variants <= 0) return kEmpty;
    if (variant == -1) {
        int16_t n = int16_t(variants > 32767 ? 32767 : variants);
        variant = variantDraw ? variantDraw(n) : int16_t(xRollDice(1, n, -1));
    }
    if (variant < 0 || variant >= variants) return kEmpty;
    std::string_view text = xRawText(number, variant);
    char* out = buffers[nextBuffer];
    size_t n = text.size() < size_t(kBufferSize - 1) ? text.size() : size_t(kBufferSize - 1);
    if (n) std::memcpy(out, text.data(), n);
    out[n] = 0;
    out[kBufferSize - 1] = 0;
    // Buffers are reused in turn, so a returned text lasts until kBuffers more texts have been
    // fetched; a caller that keeps it longer must copy it.
    nextBuffer = int16_t((nextBuffer + 1) % kBuffers);
    return out;
}
