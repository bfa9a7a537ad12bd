/*
 * Reads and checks the header at the start of saved games, and maps each game type to the folder
 * and extension of its saves. listSavedGames joins the steps: it finds the files, reads just the
 * header's bytes with readSaveFileStart and has readSaveHeader check them. A file whose header
 * fails is still listed, under its file name.
 */
#include "game/state/save_header.h"

#include <strings.h>

#include <algorithm>

#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

SaveHeader gSaveHeader;
int32_t gSaveHeaderWords[2];

namespace {

// A name field of the header: ended within itself, empty or a plain name.
template <size_t N>
bool nameFits(const char (&field)[N]) {
    return rec::nameTerminated(field) && (!field[0] || isPlainName(field));
}

}  // namespace

int readSaveHeader(tavr::ByteReader& in, SaveHeader& out, const char** what) {
    auto fail = [&](int code, const char* item) {
        if (what) *what = item;
        return code;
    };
    // The header is checked in a local, so `out` keeps its old value on any failure.
    SaveHeader h;
    if (!in.record(h)) return fail(kReadFileShort, "header");
    if (!nameFits(h.saveName) || !nameFits(h.fileName)) return fail(kReadShortRecord, "header names");
    if (h.gameType < kGameLocal || h.gameType > kGameCampaign) return fail(kReadBadCount, "game type");
    out = h;
    return 0;
}

bool readSaveFileStart(const std::string& path, size_t most, std::vector<uint8_t>& out) {
    out.clear();
    plat::NativeFile f;
    if (!f.open(path, plat::OpenAccess::Read)) return false;
    out.resize(most);
    size_t got = 0;
    // A read may return fewer bytes than asked, so it is repeated until `most` is reached or
    // nothing comes. A shorter file still gives true, with `out` cut to what was read.
    while (got < most) {
        const size_t n = f.read(out.data() + got, most - got);
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    return true;
}

SaveFolder saveFolderOf(int gameType) {
    if (gameType == kGameEmail) return {"EMAIL\\", ".EML"};
    if (gameType == kGameNetwork) return {"NETSAVES\\", ".SAV"};
    // Local and campaign games share this folder, as does any type not tested above.
    return {"SAVES\\", ".SAV"};
}

std::vector<std::string> saveFolderNames() {
    std::vector<std::string> names;
    for (int type : {kGameLocal, kGameEmail, kGameNetwork, kGameCampaign}) {
        std::string folder = saveFolderOf(type).folder;
        folder.pop_back();
        // The shared folder is entered once, so the result is SAVES, EMAIL, NETSAVES.
        if (std::find(names.begin(), names.end(), folder) == names.end()) names.push_back(folder);
    }
    return names;
}

std::string saveFileOf(int gameType, const std::string& name) {
    const SaveFolder where = saveFolderOf(gameType);
    return where.folder + name + where.extension;
}

std::vector<SavedGameEntry> listSavedGames(const std::string& folder, const char* extension) {
    std::vector<SavedGameEntry> list;
    const size_t extLength = std::char_traits<char>::length(extension);
    for (const plat::DirEntry& e : plat::findFiles(folder + "*" + extension)) {
        if (e.isDir || e.name.size() <= extLength) continue;
        SavedGameEntry entry;
        entry.file = e.name.substr(0, e.name.size() - extLength);
        entry.shown = entry.file;
        std::vector<uint8_t> start;
        SaveHeader h;
        if (readSaveFileStart(folder + e.name, sizeof h, start)) {
            tavr::ByteReader in(start);
            // The header's name is shown only when it equals the file's apart from case, so it can
            // only restore capitals: GAME1 may appear as Game1, while a renamed file appears under
            // its new name.
            if (readSaveHeader(in, h) == 0 && strcasecmp(h.saveName, entry.file.c_str()) == 0) entry.shown = h.saveName;
        }
        list.push_back(entry);
    }
    return list;
}
