// The record library on which every reader and writer of a stored or sent
// record is built: a data file read whole and taken apart record by record,
// each step checked and failing the scenario-reader way (text 490 with the
// code and the file name, result 0); a writer that lays records out
// little-endian and puts the file in place whole; bounded name fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "game/state/read_error.h"

namespace rec {

// Files read here are small (the largest, MAP.DAT, is about 200 KB); a file
// longer than this is refused before it is read (code 25).
constexpr uint32_t kMaxDataFile = 1u << 20;

// A name of a fixed field: the bounded copy fills the rest with zeros, so the
// field is always terminated within itself.
template <size_t N>
void setName(char (&field)[N], const char* text) {
    tavr::copyField(field, N, text);
}
template <size_t N>
std::string nameOf(const char (&field)[N]) {
    return tavr::fieldText(field, N);
}
template <size_t N>
bool nameTerminated(const char (&field)[N]) {
    return tavr::fieldTerminated(field, N);
}
// Copies one name field into another, cut to the target's room.
template <size_t N, size_t M>
void copyName(char (&to)[N], const char (&from)[M]) {
    tavr::copyField(to, N, nameOf(from).c_str());
}

// Whether a count read from outside fits its table: 0..room.
inline bool countFits(long value, long room) { return value >= 0 && value <= room; }

class RecordReader {
public:
    RecordReader() = default;
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Reads the file whole from its folder kind. A file that is not there
    // fails with code 20, one larger than kMaxDataFile with code 25, and
    // anything else in its place that cannot be read whole (a folder, a
    // FIFO, a device, a link to nothing, a file not readable) with code 26.
    bool open(const char* name, int32_t kind);
    // The same without the error for a file that is not there, for files
    // that may be absent: a file there but refused still fails (code 25 or
    // 26), and refused() says so.
    bool openIfPresent(const char* name, int32_t kind);
    // Whether the last open found the file there but refused it (code 25 or
    // 26): a reader of a file that may be absent fails on it, as a reader
    // of a file the scenario needs does.
    bool refused() const { return refused_; }
    // Bytes already at hand (a transfer from a peer, a test), under a name
    // for the error text.
    void attach(const char* name, std::vector<uint8_t> bytes);

    const std::string& name() const { return name_; }
    size_t size() const { return in_.size(); }
    size_t position() const { return in_.pos(); }
    size_t remaining() const { return in_.remaining(); }
    bool seek(size_t to) { return in_.seek(to); }

    // A header or a whole-file record; short: code 21.
    template <class T>
    bool header(T& out, int code = kReadFileShort) {
        return in_.record(out) || failed(code);
    }
    // One record of a table; short: code 23.
    template <class T>
    bool record(T& out, int code = kReadShortRecord) {
        return in_.record(out) || failed(code);
    }
    bool bytes(void* out, size_t n, int code = kReadShortRecord) { return in_.bytes(out, n) || failed(code); }
    // A 16-bit count before a table of `room` entries; negative or beyond
    // the room: code 22; cut short: code 22 unless the file says otherwise.
    bool count(int16_t& out, int room, int shortCode = kReadBadCount);
    // A name field of a record just read must hold its terminating zero;
    // otherwise code 23.
    template <size_t N>
    bool name(const char (&field)[N], int code = kReadShortRecord) {
        return nameTerminated(field) || failed(code);
    }

    // Formats text 490 with the code and this file's name; returns 0.
    int fail(int code) { return readError(code, name_.c_str()); }

private:
    bool failed(int code) {
        fail(code);
        return false;
    }
    // 0, or why the file gives no bytes (code 20, 25 or 26).
    int load(const char* name, int32_t kind);

    std::string name_;
    bool refused_ = false;
    // The file's bytes, shared with a ReadOnce that keeps them.
    std::shared_ptr<const std::vector<uint8_t>> data_;
    tavr::ByteReader in_{nullptr, 0};
};

// While one lives on a thread, a RecordReader of that thread reads each file
// (name and folder kind) from its folder the first time only and takes the
// bytes then kept at every later open; a file found absent stays absent. A
// load opens the same army, spell and hero files for every side and the
// ruin file for every ruin. A file written through this library meanwhile
// (RecordWriter::save, saveAll) makes every file be read again; nothing else
// may change them. Scopes nest; the outermost one lets the bytes go.
class ReadOnce {
public:
    ReadOnce();
    ~ReadOnce();
    ReadOnce(const ReadOnce&) = delete;
    ReadOnce& operator=(const ReadOnce&) = delete;

private:
    bool outermost_;
};

class RecordWriter {
public:
    RecordWriter() : out_(bytes_) {}
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    tavr::ByteWriter& out() { return out_; }
    template <class T>
    void record(const T& r) {
        out_.record(r);
    }
    void count(int16_t n) { out_.i16(n); }
    // A text into a field of `size` bytes, zero-filled.
    void name(const char* text, size_t size);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Puts the bytes in place as the whole file, through a temporary beside
    // it, in the folder that the kind gives the name; false when the name is
    // refused or the file cannot be written (nothing half-written remains).
    bool save(const char* name, int32_t kind) const;

private:
    std::vector<uint8_t> bytes_;
    tavr::ByteWriter out_;
};

// Puts several files of one folder kind in place together: every file is
// written beside its place first and all are renamed only when all were
// written (plat::writeFilesAtomic), so a failure keeps every old file.
// `failed`, when given, gets the name of the file that failed.
struct NamedBytes {
    const char* name;
    const RecordWriter* bytes;
};
bool saveAll(const std::vector<NamedBytes>& files, int32_t kind, std::string* failed = nullptr);

// A table as the scenario files hold it: a 16-bit count, then that many
// records. The reader keeps each record `keep(record, index)` takes (every
// one without it); false at a bad count or a short record, with the
// reader's code set.
template <class Record, class Keep>
bool readCountedRecords(RecordReader& f, std::vector<Record>& out, Keep keep) {
    out.clear();
    int16_t n = 0;
    if (!f.count(n, INT16_MAX)) return false;
    for (int i = 0; i < n; ++i) {
        Record r;
        if (!f.record(r)) return false;
        if (keep(r, i)) out.push_back(r);
    }
    return true;
}
template <class Record>
bool readCountedRecords(RecordReader& f, std::vector<Record>& out) {
    return readCountedRecords(f, out, [](const Record&, int) { return true; });
}
// False, writing nothing, when the records are more than a count holds.
template <class Record>
bool layCountedRecords(RecordWriter& w, const std::vector<Record>& records) {
    if (records.size() > size_t(INT16_MAX)) return false;
    w.count(int16_t(records.size()));
    for (const Record& r : records) w.record(r);
    return true;
}

// Writes one record as the whole file, as type files hold them.
template <class T>
bool saveRecordFile(const std::string& fileName, int32_t kind, const T& r) {
    RecordWriter w;
    w.record(r);
    return w.save(fileName.c_str(), kind);
}

}  // namespace rec
