/*
 * Wraps a native file handle in an object that remembers its path, mode and folder kind, and adds
 * line reading, numbered slots and one-call file services. A path is built by the constructor or
 * by xOpen, and the existence, size and delete calls work from it without the file being open.
 * Line reading fetches whole blocks, so the handle runs ahead of the caller; reads, writes and
 * seeks first go through dropReadAhead to bring the two back together.
 */
#include "engine/core/file.h"

#include <cstdio>
#include <cstring>

#include "engine/core/debug_log.h"

namespace {
xDataDirFn g_dataDir = nullptr;
}  // namespace

void xSetDataDirResolver(xDataDirFn resolver) { g_dataDir = resolver; }
xDataDirFn xGetDataDirResolver() { return g_dataDir; }

xcFile::xcFile() : mode(xFILE_READ), kind(0), open(0) { path[0] = 0; }

// Only the path is prepared here; xReopen opens it later. A refused or too long name leaves the
// path empty, which xReopen, xExists and xDelete answer with 0.
xcFile::xcFile(const char* name, int16_t m, int32_t k) : mode(m), kind(k), open(0) {
    path[0] = 0;
    buildPath(name);
}

xcFile::~xcFile() { xClose(); }

bool xcFile::buildPath(const char* name) {
    path[0] = 0;
    if (!name || !*name) return true;
    const char* prefix = kind == 0 ? "" : g_dataDir ? g_dataDir(kind, name) : "";
    // A refused name opens nothing rather than falling back to another folder.
    if (!prefix) return false;
    int n = std::snprintf(path, sizeof path, "%s%s", prefix, name);
    if (n < 0 || n >= int(sizeof path)) {
        // A cut path would name another file.
        path[0] = 0;
        return false;
    }
    return true;
}

int xcFile::xOpen(const char* name, int16_t m, int32_t k) {
    if (open || !name || !*name) return 0;
    mode = m;
    kind = k;
    // A name equal to the stored path is used as it stands. xReopen relies on this: its path
    // already carries the folder prefix and would otherwise get it twice.
    if (std::strcmp(name, path) != 0 && !buildPath(name)) return 0;
    plat::OpenAccess access;
    switch (mode) {
        case xFILE_READWRITE: access = plat::OpenAccess::ReadWrite; break;
        case xFILE_READ: access = plat::OpenAccess::Read; break;
        case xFILE_WRITE: access = plat::OpenAccess::Truncate; break;
        case xFILE_APPEND: access = plat::OpenAccess::Append; break;
        default: return 0;
    }
    if (!handle.open(path, access)) return 0;
    open = 1;
    return 1;
}

int xcFile::xReopen() {
    if (open || !path[0]) return 0;
    char copy[sizeof path];
    std::memcpy(copy, path, sizeof path);
    return xOpen(copy, mode, kind);
}

void xcFile::dropReadAhead() {
    // Steps back over the bytes not yet handed out: with 16384 read and 100 used, the handle moves
    // by -16284. Without this the next read or write would start at the end of the block.
    if (aheadAt < aheadLen) handle.seek(-int64_t(aheadLen - aheadAt), 1);
    aheadAt = aheadLen = 0;
}

uint32_t xcFile::xRead(void* buffer, uint32_t n) {
    if (!open || !buffer) return 0;
    dropReadAhead();
    return uint32_t(handle.read(buffer, n));
}

uint32_t xcFile::xWrite(const void* buffer, uint32_t n) {
    if (!open || !buffer) return 0;
    dropReadAhead();
    return uint32_t(handle.write(buffer, n));
}

void xcFile::xClose() {
    handle.close();
    // Bytes left over from this file must not turn up as lines of the next one opened; the block
    // itself is kept for reuse.
    aheadAt = aheadLen = 0;
    open = 0;
}

int32_t xcFile::xSeek(int32_t distance, int method) {
    if (!open) return 0;
    // Must precede the seek, since method 1 counts from the handle's position, which may lie
    // beyond the caller's.
    dropReadAhead();
    int64_t r = handle.seek(distance, method);
    // A failed seek gives 0, the same value as a seek to the start.
    return r < 0 ? 0 : int32_t(r);
}

int xcFile::xExists() {
    if (open) return 1;
    if (!path[0]) return 0;
    plat::NativeFile probe;
    // The test is an open for reading, so a file that exists but cannot be opened counts as
    // missing.
    return probe.open(path, plat::OpenAccess::Read) ? 1 : 0;
}

namespace {
// A size past 32 bits reads as the largest 32-bit size, so that no bound a
// reader checks lets it pass as a small file.
uint32_t size32(int64_t s) { return s < 0 ? 0 : s > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(s); }
}  // namespace

uint32_t xcFile::xGetSize() {
    if (open) return size32(handle.size());
    if (!path[0]) return 0;
    plat::NativeFile probe;
    if (!probe.open(path, plat::OpenAccess::Read)) return 0;
    return size32(probe.size());
}

int xcFile::xDelete() {
    xClose();
    return path[0] && plat::removeFile(path) ? 1 : 0;
}

uint32_t xcFile::xWriteText(const char* text, uint16_t length) {
    // A length of -1 arrives as 0xFFFF and selects strlen; explicit lengths therefore end at
    // 32767.
    uint32_t n = (length & 0x8000) ? (text ? uint32_t(std::strlen(text)) : 0) : length;
    if (!text || n == 0) return 0;
    return xWrite(text, n);
}

namespace {
constexpr uint32_t kAheadSize = 16384;
}  // namespace

xcLineFile::xcLineFile(const char* name, int16_t m, int32_t k, int32_t len) : xcFile(name, m, k), lineLength(len) {}

int16_t xcLineFile::xReadLine(char* buffer, int16_t limit) {
    if (!buffer) return -1;
    // With a line length of 80, a limit of -1 stores up to 79 characters plus the zero.
    int32_t max = (uint16_t(limit) & 0x8000) ? lineLength - 1 : limit;
    if (max < 0) max = 0;
    // The length is returned as int16_t, where -1 means the end of the file, so it must not grow
    // past 32767.
    if (max > 0x7FFF) max = 0x7FFF;
    buffer[0] = 0;
    if (!open) return -1;
    if (!ahead) ahead = std::make_unique<char[]>(kAheadSize);
    int32_t stored = 0;
    bool any = false, cut = false;
    char last = 0;  // the line's last byte, stored or not
    for (;;) {
        // A line may span blocks, so each pass takes what this block holds up to the LF and the
        // next pass refills. A last line without an LF ends at the empty read.
        if (aheadAt == aheadLen) {
            aheadAt = 0;
            aheadLen = uint32_t(handle.read(ahead.get(), kAheadSize));
            if (aheadLen == 0) break;
        }
        const char* from = ahead.get() + aheadAt;
        uint32_t avail = aheadLen - aheadAt;
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', avail));
        uint32_t take = lf ? uint32_t(lf - from) : avail;
        uint32_t room = uint32_t(max - stored);
        uint32_t copy = take < room ? take : room;
        std::memcpy(buffer + stored, from, copy);
        stored += int32_t(copy);
        // A cut line has lost its tail, so its last stored character must not be taken off as the
        // CR: abc CR LF with limit 3 stays abc.
        if (take > copy) cut = true;
        // Kept across passes, so a CR that ends one block is still recognised when the LF opens
        // the next and take is 0.
        if (take) last = from[take - 1];
        // Tells an empty line, which returns 0, from the end of the file, which returns -1.
        any = true;
        // Advances by the whole piece, not just the copied part, which is how the rest of a long
        // line is skipped.
        aheadAt += take;
        if (lf) {
            ++aheadAt;
            // CR LF: the CR is the line end's, not the line's.
            if (last == '\r' && !cut && stored > 0) --stored;
            break;
        }
    }
    buffer[stored] = 0;
    if (!any) return -1;
    return int16_t(stored);
}

uint32_t xcLineFile::xWriteLine(const char* text, uint16_t length) {
    uint32_t n = (length & 0x8000) ? (text ? uint32_t(std::strlen(text)) : 0) : length;
    uint32_t w = 0;
    if (text && n) w = xWrite(text, n);
    // A null or empty text still writes the line end, giving 2 when the write succeeds.
    return w + xWriteEol();
}

uint32_t xcLineFile::xWriteEol() { return xWrite("\r\n", 2); }

namespace {
xcFile g_slots[4];
bool g_slotUsed[4];
}  // namespace

int xOpenFileSlot(const char* name, int16_t mode) {
    for (int i = 0; i < 4; ++i) {
        if (g_slotUsed[i]) continue;
        // The slot is marked used only after a successful open, so a failure leaves it free. The
        // -1 covers both a failed open and four slots in use.
        if (!g_slots[i].xOpen(name, mode, 0)) return -1;
        g_slotUsed[i] = true;
        return i;
    }
    return -1;
}

void xCloseFileSlot(int slot) {
    X_CHECK(slot >= 0 && slot <= 3);
    g_slots[slot].xClose();
    g_slotUsed[slot] = false;
}

uint32_t xReadFileSlot(int slot, void* buffer, uint32_t n) {
    X_CHECK_RET(slot >= 0 && slot <= 3, 0u);
    if (!g_slotUsed[slot]) return 0;
    return g_slots[slot].xRead(buffer, n);
}

int xFileExists(const char* name) {
    // Kind 0 adds no folder prefix, so the name is looked up as given.
    xcFile f(name, xFILE_READ, 0);
    return f.xExists();
}

int xDeleteFile(const char* name) {
    xcFile f(name, xFILE_READ, 0);
    return f.xDelete();
}

int xCopyFile(const char* existing, const char* newName) {
    if (!existing || !newName) return 0;
    return plat::copyFile(existing, newName, kMaxCopiedFile) ? 1 : 0;
}

int xMakeDir(const char* name) { return name && plat::makeDir(name) ? 1 : 0; }

// A null root asks about the current folder.
uint64_t xGetDiskFree(const char* root) { return plat::diskFreeBytes(root ? root : "."); }
