// Files as the engine names them: Windows-form paths ("DATA\THN3.RES",
// "data\initerrs.txt") on a case-sensitive file system. Backslashes become
// slashes; each existing component is matched without regard to case; new
// files and folders keep the case given. The same code serves every backend.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The native path of a Windows-form path. Components that exist in another
// case are found; the rest keep the case given. A drive prefix ("C:\") means
// the root of the file system.
std::string nativePath(const std::string& winPath);

enum class OpenAccess {
    Read,        // existing file, read only
    ReadWrite,   // read and write; created when missing
    Truncate,    // write; emptied when present, created when missing
    Append,      // read and write, positioned at the end; created when missing
};

// An open native file. Moves, never copies; closes itself.
class NativeFile {
public:
    NativeFile() = default;
    ~NativeFile() { close(); }
    NativeFile(NativeFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    NativeFile& operator=(NativeFile&& o) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool open(const std::string& winPath, OpenAccess access);
    bool isOpen() const { return fd_ >= 0; }
    void close();
    // Bytes moved; 0 on error or at the end.
    size_t read(void* buf, size_t n);
    size_t write(const void* buf, size_t n);
    // whence 0 start, 1 current, 2 end; new position or -1.
    int64_t seek(int64_t distance, int whence);
    int64_t size();

private:
    int fd_ = -1;
};

bool fileExists(const std::string& winPath);
bool isDirectory(const std::string& winPath);
// Whether the path itself is a symbolic link (whatever it leads to).
bool isSymbolicLink(const std::string& winPath);
// Whether anything lies at the path: a file, a folder, a FIFO, a device, a
// link even to nothing. A reader that cannot open a file tells one that is
// not there (a file a scenario may lack) from one it refuses by this.
bool pathTaken(const std::string& winPath);
// The first part of a path relative to the current folder that is a
// symbolic link, as the path up to it ("SCENARIO\\MYSCEN"); empty when no
// part is one. A link may lead outside the game folder, so whatever writes
// files another machine or a package names writes through none.
std::string linkOnPath(const std::string& winPath);
bool removeFile(const std::string& winPath);
// Copies a file of at most `maxBytes` (read whole, as readWholeFile); an
// existing target is overwritten (through a temporary and a rename).
bool copyFile(const std::string& fromWin, const std::string& toWin, uint64_t maxBytes);
// Gives a file (or anything else in a folder: a FIFO, a folder) a new name
// in place; false, nothing changed, when the new name is taken or the move
// cannot be made.
bool moveFileNoReplace(const std::string& fromWin, const std::string& toWin);
// Creates one directory; false when it exists already or cannot be made.
bool makeDir(const std::string& winPath);
// Writes the whole file through a temporary beside it and renames it into
// place, so a failure never leaves a half-written file. The temporary gets
// a fresh name, created exclusively and not through a link, so nothing
// already in the folder is written to.
bool writeFileAtomic(const std::string& winPath, const void* data, size_t n);
// Several files at once: every one is written to its temporary first, and
// only when all were written are they renamed into place, so a failure
// leaves every old file as it was (a rename that fails after the first,
// which the one folder makes unlikely, stops the rest). `failed`, when
// given, gets the index of the file that failed.
struct FileBytes {
    std::string winPath;
    const void* data = nullptr;
    size_t size = 0;
};
bool writeFilesAtomic(const std::vector<FileBytes>& files, size_t* failed = nullptr);
// Whether a file of `size` bytes may be read whole where its format holds
// at most `maxBytes`; when not, a line on the standard error names the file
// (`winPath`) and says it is not read.
bool sizeWithin(const std::string& winPath, uint64_t size, uint64_t maxBytes);
// Reads a whole file of at most `maxBytes` bytes, the largest its format can
// be: a larger file is refused by sizeWithin before anything is read (and
// `tooLarge`, when given, set). False when it cannot be opened or is refused.
bool readWholeFile(const std::string& winPath, std::vector<uint8_t>& out, uint64_t maxBytes, bool* tooLarge = nullptr);

struct DirEntry {
    std::string name;
    bool isDir = false;   // a folder, or a link to one
    bool isFile = false;  // a regular file, or a link to one: what a reader takes
    uint64_t size = 0;
    // A symbolic link (isDir and size are its target's): it may lead out of
    // the folder, so whatever sends or packs a folder's files skips it.
    bool isLink = false;
};

// Entries of the pattern's folder whose names match its last component
// ('*' and '?', without regard to case; "*." matches names with no dot),
// "." and ".." left out, sorted by name so every run lists the same order.
// A link that leads nowhere is listed only with `brokenLinks` (isLink set,
// neither a folder nor a file), for whatever names what it leaves out.
std::vector<DirEntry> findFiles(const std::string& winPattern, bool brokenLinks = false);

// True when a name matches a wildcard pattern the way the search does.
bool wildcardMatch(const std::string& pattern, const std::string& name);

// Free bytes for an unprivileged user on the volume that holds the path;
// 0 when the query fails.
uint64_t diskFreeBytes(const std::string& winPath);

}  // namespace plat
