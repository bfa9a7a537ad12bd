/*
 * Resolves Windows-form paths to native ones and does the program's file work on the result
 * through POSIX calls. The public functions pass their paths through nativePath, where an empty
 * result means failure for most of them. NativeFile owns one descriptor and accepts regular files
 * only; readWholeFile is built on it. Whole-file writes go to a temporary in the target's folder,
 * are flushed, and are then renamed over the target, so a reader sees either the old contents or
 * the new. Links are followed by stat where the target matters and examined by lstat where the
 * link itself does.
 */
#include "engine/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace plat {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Uses lstat, so a link that leads nowhere still counts as an entry and keeps its spelling in
// nativePath.
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` that names `want` without regard to case; the first in
// byte order when several do, so the choice never depends on the listing.
bool findNoCase(const std::string& dir, const std::string& want, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // Keeps the smallest matching name: with "Data" and "DATA" both present, "DATA" wins
        // because capitals sort before small letters.
        if (equalNoCase(name, want) && (!any || name < found)) {
            found = name;
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

std::string nativePath(const std::string& winPath) {
    std::string p = winPath;
    std::replace(p.begin(), p.end(), '\\', '/');
    // Only the two characters of the prefix go: "C:\DATA" becomes "/DATA", while "C:DATA" becomes
    // the relative "DATA".
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        p.erase(0, 2);
    if (p.empty()) return p;
    // A path that names an entry as it is spelt is its own answer: the walk
    // below would keep every component and give it back unchanged.
    if (p.find("//") == std::string::npos && exists(p)) return p;

    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool searching = true;  // once a component is missing, nothing below it exists
    // Rebuilds the path one component at a time in `out`. With a folder DATA that holds THN3.RES,
    // "data//thn3.res" first yields "DATA", then skips the empty component, then yields
    // "DATA/THN3.RES". The bound includes p.size() so that a closing slash gives one last empty
    // component, which puts the slash back.
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string comp = p.substr(pos, next - pos);
        bool trailing = next == p.size() && next > 0 && p[next - 1] == '/';
        pos = next + 1;
        if (comp.empty()) {
            if (trailing && !out.empty() && out.back() != '/') out += '/';
            continue;
        }
        std::string dir = out;
        std::string candidate = out.empty() || out.back() == '/' ? out + comp : out + "/" + comp;
        // The dot components stay as they are: they need no case search and must not switch
        // searching off.
        if (searching && comp != "." && comp != ".." && !exists(candidate)) {
            std::string found;
            std::string base = dir.empty() ? "." : dir;
            if (findNoCase(base, comp, found)) {
                candidate = out.empty() || out.back() == '/' ? out + found : out + "/" + found;
            } else {
                // From here on the given spelling is kept, which is how a new file gets its name:
                // "data/New.txt" becomes "DATA/New.txt" when only the folder exists.
                searching = false;
            }
        }
        out = candidate;
    }
    if (p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

NativeFile& NativeFile::operator=(NativeFile&& o) noexcept {
    // Without this test a self-assignment would close the descriptor and lose it. Setting the
    // source to -1 leaves one owner, so the descriptor is not closed twice.
    if (this != &o) {
        close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

// Any file held before is closed first, so a failed open leaves the object closed rather than on
// its old file.
bool NativeFile::open(const std::string& winPath, OpenAccess access) {
    close();
    int flags = O_CLOEXEC;
    switch (access) {
        case OpenAccess::Read: flags |= O_RDONLY; break;
        case OpenAccess::ReadWrite: flags |= O_RDWR | O_CREAT; break;
        case OpenAccess::Truncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        // O_APPEND is not set: the position is moved to the end once, after opening, and a later
        // seek can make writes land elsewhere.
        case OpenAccess::Append: flags |= O_RDWR | O_CREAT; break;
    }
    std::string path = nativePath(winPath);
    if (path.empty()) return false;
    // Opened without waiting, so that a FIFO named like a settings file
    // cannot hold the program up before it is refused below.
    fd_ = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd_ < 0) return false;
    // Asks about the descriptor, not the path, so the answer holds for the very file that was
    // opened even if the name has since been given to another.
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        close();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        // A folder where a file is read (a settings file's place, say) is
        // named, not taken for a missing file.
        std::fprintf(stderr, "files: %s is a folder, not a file; not opened\n", path.c_str());
        close();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A FIFO or a device would block or never end: only files are read.
        std::fprintf(stderr, "files: %s is not a regular file; not opened\n", path.c_str());
        close();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (access == OpenAccess::Append) ::lseek(fd_, 0, SEEK_END);
    return true;
}

void NativeFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

size_t NativeFile::read(void* buf, size_t n) {
    if (fd_ < 0) return 0;
    size_t done = 0;
    // One system call may move fewer bytes than asked, so the loop goes on until the request is
    // met, the file ends or an error comes. An interrupted call is repeated; after any other error
    // the bytes already read still count.
    while (done < n) {
        ssize_t r = ::read(fd_, static_cast<char*>(buf) + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    return done;
}

size_t NativeFile::write(const void* buf, size_t n) {
    if (fd_ < 0) return 0;
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, static_cast<const char*>(buf) + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    return done;
}

int64_t NativeFile::seek(int64_t distance, int whence) {
    if (fd_ < 0) return -1;
    // Any whence other than 1 or 2 counts from the start.
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(fd_, off_t(distance), w);
    return r < 0 ? -1 : int64_t(r);
}

int64_t NativeFile::size() {
    if (fd_ < 0) return -1;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool fileExists(const std::string& winPath) {
    struct stat st;
    std::string p = nativePath(winPath);
    // Follows links, so a link to nothing is no file here, while a FIFO or a device counts as one.
    // regularFileWithin is the stricter test.
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& winPath) {
    struct stat st;
    std::string p = nativePath(winPath);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Closing slashes are removed first because "link/" would make lstat look at the folder behind the
// link. The same holds for pathTaken.
bool isSymbolicLink(const std::string& winPath) {
    struct stat st;
    std::string p = nativePath(winPath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool pathTaken(const std::string& winPath) {
    struct stat st;
    std::string p = nativePath(winPath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

// Walks down from the top, growing two strings together: `at` is the native path given to lstat,
// `shown` the backslash form that is returned. For "SCENARIO\MYSCEN\A.TXT" with MYSCEN a link, the
// walk stops at the second part and returns "SCENARIO\MYSCEN".
std::string linkOnPath(const std::string& winPath) {
    const std::string p = nativePath(winPath);
    const bool rooted = !p.empty() && p[0] == '/';
    std::string at = rooted ? "/" : "", shown;
    size_t pos = 0;
    while (pos < p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        const std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        at += (at.empty() || at.back() == '/' ? "" : "/") + part;
        shown += (shown.empty() ? "" : "\\") + part;
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) return {};  // nothing below a missing part
        if (S_ISLNK(st.st_mode)) return shown;
    }
    return {};
}

bool removeFile(const std::string& winPath) {
    std::string p = nativePath(winPath);
    // Removes a link itself and leaves its target alone.
    return !p.empty() && ::unlink(p.c_str()) == 0;
}

bool sizeWithin(const std::string& winPath, uint64_t size, uint64_t maxBytes) {
    if (size <= maxBytes) return true;
    // The engine's files give 32-bit sizes, 4 GB or more as UINT32_MAX: the
    // refusal names the size the file has.
    struct stat st;
    // The refusal is already decided; this lookup only corrects the number in the message. A 5 GB
    // file handed in as 4294967295 is reported as 5368709120 bytes.
    const std::string p = size == UINT32_MAX ? nativePath(winPath) : std::string();
    if (!p.empty() && ::stat(p.c_str(), &st) == 0 && uint64_t(st.st_size) > size) size = uint64_t(st.st_size);
    std::fprintf(stderr, "files: %s is %llu bytes, more than such a file can hold (%llu); not read\n", winPath.c_str(),
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(maxBytes));
    return false;
}

// Unlike sizeWithin, this prints nothing when the answer is no.
bool regularFileWithin(const std::string& winPath, uint64_t maxBytes) {
    struct stat st;
    const std::string p = nativePath(winPath);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= maxBytes;
}

bool readWholeFile(const std::string& winPath, std::vector<uint8_t>& out, uint64_t maxBytes, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    // Cleared before anything can fail, so after a refusal the caller holds no bytes of an earlier
    // file.
    out.clear();
    NativeFile f;
    if (!f.open(winPath, OpenAccess::Read)) return false;
    int64_t n = f.size();
    if (n < 0) return false;
    if (!sizeWithin(winPath, uint64_t(n), maxBytes)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    out.resize(size_t(n));
    // Cuts the buffer to the bytes that arrived, so a file shortened after its size was taken
    // leaves no tail of zeros.
    out.resize(f.read(out.data(), out.size()));
    return true;
}

namespace {

// A new file beside `path` under a name nobody else holds: created
// exclusively and never through a link, so whatever lies in the folder
// already (a file, or a link planted under a likely name) is left alone.
int createTempBeside(const std::string& path, std::string& tmp) {
    static std::atomic<uint32_t> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The counter changes with each try and is shared between threads, so names keep varying
        // even if the random source repeats itself. The low 48 bits are used, which fill the 12
        // hex digits of the suffix.
        uint64_t r = (uint64_t(entropy()) << 32) ^ entropy() ^ counter.fetch_add(1);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%012llx.tmp~", static_cast<unsigned long long>(r & 0xFFFFFFFFFFFFull));
        tmp = path + suffix;
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; a missing folder or a refused permission
        // would fail the same way 64 times.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the bytes into a fresh temporary beside the native path; its name
// in `tmp`. False (nothing left behind) when it cannot be written whole.
bool writeTempBeside(const std::string& path, const void* data, size_t n, std::string& tmp) {
    // With a closing slash the suffix would make a file inside the folder instead of beside the
    // target.
    if (path.empty() || path.back() == '/') return false;
    int fd = createTempBeside(path, tmp);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd, static_cast<const char*>(data) + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    // Flushed before the caller renames it, so the final name does not come to stand for data that
    // has not been written out.
    bool ok = done == n && ::fsync(fd) == 0;
    // close comes first in the expression so that it runs even when the write has failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace

bool writeFileAtomic(const std::string& winPath, const void* data, size_t n) {
    std::string path = nativePath(winPath);
    std::string tmp;
    if (!writeTempBeside(path, data, n, tmp)) return false;
    // The temporary lies in the target's folder, so the rename stays within one file system. If
    // the target is a link, the link is replaced and the file it led to is untouched.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool writeFilesAtomic(const std::vector<FileBytes>& files, size_t* failed) {
    std::vector<std::string> paths, tmps;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string path = nativePath(files[i].winPath);
        std::string tmp;
        if (!writeTempBeside(path, files[i].data, files[i].size, tmp)) {
            // `tmps` holds the earlier files' temporaries only; writeTempBeside has already
            // removed the one that failed.
            for (const std::string& t : tmps) ::unlink(t.c_str());
            if (failed) *failed = i;
            return false;
        }
        paths.push_back(path);
        tmps.push_back(tmp);
    }
    // A folder in a file's place would refuse its rename: found before any
    // file is replaced.
    for (size_t i = 0; i < paths.size(); ++i) {
        struct stat st;
        // lstat lets a link to a folder through, since a rename replaces the link itself.
        if (::lstat(paths[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            for (const std::string& t : tmps) ::unlink(t.c_str());
            if (failed) *failed = i;
            return false;
        }
    }
    for (size_t i = 0; i < tmps.size(); ++i) {
        if (::rename(tmps[i].c_str(), paths[i].c_str()) != 0) {
            // Starts at i because the earlier temporaries have already become the real files. With
            // three files and a failure at index 1, file 0 is new, and temporaries 1 and 2 are
            // removed.
            for (size_t k = i; k < tmps.size(); ++k) ::unlink(tmps[k].c_str());
            if (failed) *failed = i;
            return false;
        }
    }
    return true;
}

bool copyFile(const std::string& fromWin, const std::string& toWin, uint64_t maxBytes) {
    std::vector<uint8_t> bytes;
    // The source is read completely before the target is touched, so an unreadable or oversized
    // source leaves the target as it was.
    if (!readWholeFile(fromWin, bytes, maxBytes)) return false;
    return writeFileAtomic(toWin, bytes.data(), bytes.size());
}

bool moveFileNoReplace(const std::string& fromWin, const std::string& toWin) {
    // The new name is matched without regard to case too, so an entry that differs from it only in
    // case makes it count as taken.
    const std::string from = nativePath(fromWin), to = nativePath(toWin);
    if (from.empty() || to.empty()) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors can mean that the no-replace rename is not supported; any other, such as a
    // taken name, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a link under the new
    // name is refused as well when that name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // For a moment the file has both names. If the old one cannot be removed, the new one is taken
    // back so that the move counts as not made.
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

bool makeDir(const std::string& winPath) {
    std::string p = nativePath(winPath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // mkdir makes the last component only, so the parent must exist. A folder present in another
    // case is found by nativePath and makes this fail instead of gaining a twin.
    return !p.empty() && ::mkdir(p.c_str(), 0755) == 0;
}

bool wildcardMatch(const std::string& pattern, const std::string& name) {
    // "*." asks for names without an extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, "*.") == 0 &&
        pattern.find('.') == pattern.size() - 1) {
        // The final dot is dropped once the name is known to have none: "THN*." accepts "THN3" by
        // matching "THN*" and refuses "THN3.RES".
        if (name.find('.') != std::string::npos) return false;
        return wildcardMatch(pattern.substr(0, pattern.size() - 1), name);
    }
    // "*.*" matches every name, with or without a dot.
    if (pattern == "*.*") return true;
    // `star` remembers the latest '*' and `mark` where its run in the name began. On a mismatch
    // that '*' takes in one more character and matching resumes behind it. For "*.RES" and
    // "A.B.RES", the first dot matches but B is not R, so the '*' grows to cover "A.B" and the
    // rest fits.
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over here needs characters the name no longer has: "THN?" does not match "THN".
    return p == pattern.size();
}

std::vector<DirEntry> findFiles(const std::string& winPattern, bool brokenLinks) {
    std::vector<DirEntry> out;
    std::string p = winPattern;
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    // Wildcards work in the last component only; the folder part, kept with its slash, is resolved
    // as an ordinary path.
    std::string dirPart = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    std::string pat = slash == std::string::npos ? p : p.substr(slash + 1);
    if (pat.empty()) return out;
    std::string dir = dirPart.empty() ? "." : nativePath(dirPart);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!wildcardMatch(pat, name)) continue;
        struct stat st, lst;
        std::string full = (dir.back() == '/' ? dir : dir + "/") + name;
        // Two looks at each entry: lstat tells whether it is a link, and stat below gives the type
        // and size of what it leads to.
        const bool link = ::lstat(full.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
        if (::stat(full.c_str(), &st) != 0) {
            if (link && brokenLinks) out.push_back({name, false, false, 0, true});
            continue;
        }
        out.push_back({name, S_ISDIR(st.st_mode), S_ISREG(st.st_mode), uint64_t(st.st_size), link});
    }
    ::closedir(d);
    // readdir promises no order; the comparison is by byte, so capitals come before small letters.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

uint64_t diskFreeBytes(const std::string& winPath) {
    std::string p = nativePath(winPath);
    if (p.empty()) p = ".";
    struct statvfs s;
    if (::statvfs(p.c_str(), &s) != 0) return 0;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 make 4096000. Both are widened
    // first so that the product does not overflow 32 bits.
    return uint64_t(s.f_bavail) * uint64_t(s.f_frsize);
}

}  // namespace plat
