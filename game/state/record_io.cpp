#include "game/state/record_io.h"

#include <cstring>
#include <unordered_map>

#include "engine/core/file.h"
#include "engine/platform/files.h"

namespace rec {

namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// A file as read: its bytes, or null with the reason (code 20, 25 or 26).
struct ReadFile {
    Bytes bytes;
    int code = kReadFileMissing;
};

// The files a ReadOnce of this thread keeps, by folder kind and name;
// null when no ReadOnce lives.
thread_local std::unordered_map<std::string, ReadFile>* tKept = nullptr;

// The file whole; a file that cannot be opened, or one larger than
// kMaxDataFile (refused before it is read), gives no bytes. Something in
// the file's place that the file layer does not open (a folder, a FIFO, a
// device, a link to nothing) is told from a file that is not there.
ReadFile readFile(const char* name, int32_t kind) {
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, kind))
        return {nullptr, f.xGetPath()[0] && plat::pathTaken(f.xGetPath()) ? kReadFileRefused : kReadFileMissing};
    const uint32_t size = f.xGetSize();
    if (!plat::sizeWithin(f.xGetPath(), size, kMaxDataFile)) return {nullptr, kReadFileTooLarge};
    auto bytes = std::make_shared<std::vector<uint8_t>>(size);
    bytes->resize(size ? f.xRead(bytes->data(), size) : 0);
    return {bytes, 0};
}

// A file written through the library while a ReadOnce lives (the loader
// makes AREA.DAT when it lacks one): every kept file is read again.
void forgetKept() {
    if (tKept) tKept->clear();
}

}  // namespace

ReadOnce::ReadOnce() : outermost_(tKept == nullptr) {
    if (outermost_) tKept = new std::unordered_map<std::string, ReadFile>();
}

ReadOnce::~ReadOnce() {
    if (!outermost_) return;
    delete tKept;
    tKept = nullptr;
}

int RecordReader::load(const char* name, int32_t kind) {
    name_ = name ? name : "";
    refused_ = false;
    data_.reset();
    in_ = tavr::ByteReader(nullptr, 0);
    if (!name) return kReadFileMissing;
    ReadFile file;
    if (tKept) {
        std::string key = std::to_string(kind) + '|' + name;
        auto at = tKept->find(key);
        if (at == tKept->end()) at = tKept->emplace(std::move(key), readFile(name, kind)).first;
        file = at->second;
    } else {
        file = readFile(name, kind);
    }
    if (!file.bytes) {
        refused_ = file.code == kReadFileTooLarge || file.code == kReadFileRefused;
        return file.code;
    }
    data_ = file.bytes;
    in_ = tavr::ByteReader(data_->data(), data_->size());
    return 0;
}

bool RecordReader::open(const char* name, int32_t kind) {
    const int code = load(name, kind);
    return code == 0 || failed(code);
}

bool RecordReader::openIfPresent(const char* name, int32_t kind) {
    const int code = load(name, kind);
    // A file there but refused says so.
    return code == 0 || (refused_ && failed(code));
}

void RecordReader::attach(const char* name, std::vector<uint8_t> bytes) {
    name_ = name ? name : "";
    data_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    in_ = tavr::ByteReader(data_->data(), data_->size());
}

bool RecordReader::count(int16_t& out, int room, int shortCode) {
    int16_t n = in_.i16();
    if (!in_.ok()) return failed(shortCode);
    if (!countFits(n, room)) return failed(kReadBadCount);
    out = n;
    return true;
}

void RecordWriter::name(const char* text, size_t size) {
    std::vector<char> field(size);
    tavr::copyField(field.data(), size, text);
    out_.bytes(field.data(), size);
}

bool RecordWriter::save(const char* name, int32_t kind) const {
    if (!name || !*name) return false;
    // The file object builds the path the way every open does, through the
    // folder kind's resolver; a refused name leaves it empty.
    xcFile target(name, xFILE_WRITE, kind);
    if (!target.xGetPath()[0]) return false;
    forgetKept();
    return plat::writeFileAtomic(target.xGetPath(), bytes_.data(), bytes_.size());
}

bool saveAll(const std::vector<NamedBytes>& files, int32_t kind, std::string* failed) {
    std::vector<plat::FileBytes> out;
    for (const NamedBytes& f : files) {
        xcFile target(f.name ? f.name : "", xFILE_WRITE, kind);
        if (!f.name || !*f.name || !f.bytes || !target.xGetPath()[0]) {
            if (failed) *failed = f.name ? f.name : "";
            return false;
        }
        out.push_back({target.xGetPath(), f.bytes->bytes().data(), f.bytes->bytes().size()});
    }
    forgetKept();
    size_t bad = 0;
    if (plat::writeFilesAtomic(out, &bad)) return true;
    if (failed) *failed = bad < files.size() ? files[bad].name : "";
    return false;
}

}  // namespace rec
