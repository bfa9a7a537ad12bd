// The flat and the nested file search. The platform lists a folder in name
// order, so every run finds the same files in the same order.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file.h"

namespace {

struct FlatSearch {
    std::vector<plat::DirEntry> entries;
    size_t next = 0;
    bool open = false;
    char name[261] = {};
} g_flat;

const char* takeName(FlatSearch& s) {
    if (!s.open || s.next >= s.entries.size()) return nullptr;
    std::strncpy(s.name, s.entries[s.next++].name.c_str(), sizeof s.name - 1);
    s.name[sizeof s.name - 1] = 0;
    return s.name;
}

// One level of the nested search: its matching files, then its folders.
struct Level {
    std::vector<plat::DirEntry> files;
    std::vector<plat::DirEntry> dirs;
    size_t file = 0, dir = 0;
};

struct DeepSearch {
    Level levels[4];
    int depth = 0;
    bool open = false;
    std::string dir;      // current folder, with a trailing backslash
    std::string pattern;
    std::string foundDir;  // folder of the last match
    char name[261] = {};
} g_deep;

void enter(DeepSearch& s) {
    Level& l = s.levels[s.depth];
    l = Level{};
    l.files = plat::findFiles(s.dir + s.pattern);
    for (auto& e : plat::findFiles(s.dir + "*."))
        if (e.isDir) l.dirs.push_back(e);
}

const char* deepNext(DeepSearch& s) {
    if (!s.open) return nullptr;
    for (;;) {
        Level& l = s.levels[s.depth];
        if (l.file < l.files.size()) {
            const auto& e = l.files[l.file++];
            std::strncpy(s.name, e.name.c_str(), sizeof s.name - 1);
            s.name[sizeof s.name - 1] = 0;
            s.foundDir = s.dir;
            return s.name;
        }
        if (l.dir < l.dirs.size()) {
            const auto& d = l.dirs[l.dir++];
            if (s.depth < 3) {
                s.dir += d.name + "\\";
                ++s.depth;
                enter(s);
            }
            continue;
        }
        if (s.depth == 0) return nullptr;
        // Up one level: strip the last folder of the path.
        s.dir.pop_back();
        size_t cut = s.dir.find_last_of("\\/");
        s.dir.erase(cut == std::string::npos ? 0 : cut + 1);
        --s.depth;
    }
}

}  // namespace

const char* xFindFirst(const char* pattern) {
    g_flat = FlatSearch{};
    if (!pattern || !*pattern) return nullptr;
    g_flat.entries = plat::findFiles(pattern);
    g_flat.open = true;
    return takeName(g_flat);
}

const char* xFindNext() { return takeName(g_flat); }

void xFindClose() { g_flat = FlatSearch{}; }

const char* xFindFirstDeep(const char* directory, const char* pattern) {
    xFindCloseDeep();
    if (!directory || !pattern || !*pattern) return nullptr;
    g_deep.dir = directory;
    if (!g_deep.dir.empty() && g_deep.dir.back() != '\\' && g_deep.dir.back() != '/') g_deep.dir += '\\';
    g_deep.pattern = pattern;
    g_deep.depth = 0;
    g_deep.open = true;
    enter(g_deep);
    return deepNext(g_deep);
}

const char* xFindNextDeep() { return deepNext(g_deep); }

const char* xGetFoundDir() { return g_deep.foundDir.c_str(); }

void xFindCloseDeep() {
    for (auto& l : g_deep.levels) l = Level{};
    g_deep.open = false;
    g_deep.depth = 0;
    g_deep.dir.clear();
    g_deep.foundDir.clear();
}
