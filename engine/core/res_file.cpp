/*
 * Reads records out of a chunked file, or out of the same bytes held in memory. Opening closes
 * what was open, then walks the chunk headers and stores each with the offset of its body; one bad
 * header closes everything. Lookups search that index in file order, then fetch through readAt,
 * which picks the file or the memory. Later reads rely on the sizes checked during the walk, so
 * indexing must succeed before an offset is used.
 */
#include "engine/core/res_file.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/core/control_records.h"
#include "engine/core/le.h"

xcResFile xResFile;

xcResFile::xcResFile() { xSetName("RESOURCE.RES"); }

void xcResFile::xSetName(const char* name) { tavr::copyField(name_, sizeof name_, name); }

uint16_t xcResFile::xOpen() {
    xClose();
    if (!file_.xOpen(name_, xFILE_READ, 0)) return xk_ERROR_RESOPEN;
    // Chunks are read whole and addressed by 32-bit offsets: a file near
    // that size is no resource file of ours.
    if (!plat::sizeWithin(file_.xGetPath(), file_.xGetSize(), kMaxResFileBytes)) {
        xClose();
        return xk_ERROR_RESMAGIC;
    }
    return indexChunks(file_.xGetSize());
}

uint16_t xcResFile::xOpenBytes(std::vector<uint8_t> bytes) {
    xClose();
    if (bytes.size() > UINT32_MAX) return xk_ERROR_RESMAGIC;
    memory_ = std::move(bytes);
    inMemory_ = true;
    return indexChunks(uint32_t(memory_.size()));
}

uint16_t xcResFile::indexChunks(uint32_t size) {
    char magic[8];
    if (size < 8 || !readAt(0, magic, 8) || std::memcmp(magic, kResMagic, 8) != 0) {
        xClose();
        return xk_ERROR_RESMAGIC;
    }
    // Index every chunk, refusing the file when one runs past its end or its
    // records do not fit its body.
    uint32_t at = 8;
    while (at < size) {
        uint8_t raw[20];
        if (size - at < 20 || !readAt(at, raw, 20)) {
            xClose();
            return xk_ERROR_RESMAGIC;
        }
        Chunk c;
        c.header.type = tavr::getI32(raw);
        c.header.subId = tavr::getI32(raw + 4);
        c.header.count = tavr::getI32(raw + 8);
        c.header.recordSize = tavr::getI32(raw + 12);
        c.header.skip = tavr::getI32(raw + 16);
        c.body = at + 20;
        const auto& h = c.header;
        // The product is taken in 64 bits: 65536 records of 65536 bytes would come to 0 in 32 bits
        // and pass. The body may be longer than its records, and control lists, with record size
        // 0, rely on that.
        bool bad = h.skip < 0 || h.count < 0 || h.recordSize < 0 || uint32_t(h.skip) > size - c.body ||
                   int64_t(h.count) * h.recordSize > h.skip;
        if (bad) {
            xClose();
            return xk_ERROR_RESMAGIC;
        }
        chunks_.push_back(c);
        // A first header at 8 puts its body at 28; with a skip of 40 the next header is at 68. The
        // position grows by at least 20 each time, so the walk ends.
        at = c.body + uint32_t(h.skip);
    }
    return 0;
}

void xcResFile::xClose() {
    file_.xClose();
    memory_.clear();
    memory_.shrink_to_fit();
    inMemory_ = false;
    chunks_.clear();
}

// The pointer is into chunks_, so it dies when the file is closed or opened again.
const xcResFile::Chunk* xcResFile::find(int32_t type, int32_t subId) const {
    for (const auto& c : chunks_)
        if (c.header.type == type && c.header.subId == subId) return &c;
    return nullptr;
}

bool xcResFile::readAt(uint32_t offset, void* buffer, uint32_t n) {
    if (inMemory_) {
        // Comparing n with the bytes left avoids a sum of offset and n that could wrap.
        if (offset > memory_.size() || n > memory_.size() - offset) return false;
        if (n) std::memcpy(buffer, memory_.data() + offset, n);
        return true;
    }
    if (file_.xSeek(int32_t(offset), 0) != int32_t(offset)) return false;
    return file_.xRead(buffer, n) == n;
}

int xcResFile::xFindChunk(int32_t type, int32_t subId, xResChunkHeader* header) {
    const Chunk* c = find(type, subId);
    if (!c) return 0;
    if (header) *header = c->header;
    return 1;
}

int xcResFile::xReadRecord(int32_t type, int32_t subId, int32_t index, void* buffer, uint32_t size) {
    const Chunk* c = find(type, subId);
    if (!c || !buffer || index < 0 || index >= c->header.count) return 0;
    uint32_t recordSize = uint32_t(c->header.recordSize);
    // A shorter read is allowed, but the step between records stays recordSize: with 52-byte
    // records and a body at 28, record 2 starts at 132.
    if (size > recordSize) return 0;
    // The index check above and the index made at open keep this inside the body.
    return readAt(c->body + uint32_t(index) * recordSize, buffer, size) ? 1 : 0;
}

std::vector<uint8_t> xcResFile::xReadChunk(int32_t type, int32_t subId, xResChunkHeader* header) {
    std::vector<uint8_t> out;
    const Chunk* c = find(type, subId);
    if (!c) return out;
    if (header) *header = c->header;
    out.resize(size_t(c->header.count) * size_t(c->header.recordSize));
    if (!out.empty() && !readAt(c->body, out.data(), uint32_t(out.size()))) out.clear();
    return out;
}

int xcResFile::xGetCtrlList(int32_t screenId, xCtrlList* out) {
    if (screenId <= 0 || !out) return 0;
    const Chunk* c = find(xRES_CONTROLS, screenId);
    if (!c) return 0;
    // Control records vary in length, so the whole body is taken by skip, not by count times
    // record size.
    std::vector<uint8_t> body(size_t(c->header.skip));
    if (!body.empty() && !readAt(c->body, body.data(), uint32_t(body.size()))) return 0;
    if (!xCtrlListWellFormed(body.data(), body.size(), c->header.count)) return 0;
    // The result is written only after the check, so a failed call leaves the caller's list as it
    // was.
    out->screenId = screenId;
    out->count = c->header.count;
    out->recordSize = c->header.recordSize;
    out->body = std::move(body);
    return 1;
}

const xResChunkHeader* xcResFile::xChunkAt(int i) const {
    if (i < 0 || i >= int(chunks_.size())) return nullptr;
    return &chunks_[size_t(i)].header;
}

// Bytes left over after the last record are allowed.
bool xCtrlListWellFormed(const uint8_t* body, size_t size, int32_t count) {
    if (count < 0) return false;
    tavr::ByteReader r(body, size);
    for (int32_t i = 0; i < count; ++i) {
        int32_t code = r.i32();
        int32_t n = xCtrlRecordSize(code);
        // A code without a class has no length: nothing after it can be read.
        if (!r.ok() || n == 0 || !r.skip(size_t(n))) return false;
    }
    return true;
}
