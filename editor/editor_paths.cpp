/*
 * Turns a file kind into the folder prefix the engine puts before a file name, and keeps the
 * current scenario's name, which kind 1 builds its prefix from. The prefix lives in one static
 * buffer, so a caller must use or copy it before the next call. Setting the scenario name
 * therefore changes where later kind 1 files are found.
 */
#include "editor/editor_paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/files.h"
#include "game/state/data_dir.h"

namespace editor {
namespace {

constexpr size_t kScenarioNameMax = 8;

char gScenario[kScenarioNameMax + 1];
// Room for the longest prefix, "SCENARIO\" with an 8-character name.
char gPrefix[32];

const char* editorFixedPrefix(const char* folder) {
    std::snprintf(gPrefix, sizeof gPrefix, "%s", folder);
    return gPrefix;
}

}  // namespace

const char* resolveEditorPath(int kind, const char* name) {
    gPrefix[0] = 0;
    // The check comes before the switch and covers kinds 6 and 8 too, although their prefix is
    // empty.
    if (kind >= 1 && kind <= 21 && !isPlainName(name)) return nullptr;
    switch (kind) {
        case 1: std::snprintf(gPrefix, sizeof gPrefix, "SCENARIO\\%s\\", gScenario); return gPrefix;
        case 2: return editorFixedPrefix("ARMY\\");
        case 3: return editorFixedPrefix("CITY\\");
        case 4: return editorFixedPrefix("HERO\\");
        case 5: return editorFixedPrefix("SHIELD\\");
        case 7: return editorFixedPrefix("TERRAIN\\DATA\\");
        case 9: return editorFixedPrefix("TERRAIN\\BONUS\\");
        case 10: return editorFixedPrefix("RUINS\\");
        case 11: return editorFixedPrefix("SITES\\");
        case 12: return editorFixedPrefix("ITEMS\\");
        case 13: return editorFixedPrefix("TERRAIN\\SUBTYPE\\");
        case 14: return editorFixedPrefix("FX\\");
        case 15: return editorFixedPrefix("ADVISOR\\");
        case 16: return editorFixedPrefix("SETS\\Fantasy\\");
        case 17: return editorFixedPrefix("FLAGS\\");
        // The editor never names a campaign.
        case 18: return editorFixedPrefix("CAMPAIGN\\\\");
        case 19: return editorFixedPrefix("SPELL\\");
        case 20: return editorFixedPrefix("PGS\\");
        case 21: return editorFixedPrefix("VIDEO\\");
        default: return gPrefix;
    }
}

bool setCurrentScenarioName(const char* name) {
    if (!name) return false;
    const size_t n = std::strlen(name);
    if (n == 0) {
        gScenario[0] = 0;
        return true;
    }
    // A longer name would be cut, and a cut name is another folder.
    if (n > kScenarioNameMax || !isFolderName(name)) return false;
    // The name is at most 8 characters and the buffer holds 9, so clearing it first leaves the
    // closing zero in place after the copy.
    std::memset(gScenario, 0, sizeof gScenario);
    std::memcpy(gScenario, name, n);
    return true;
}

const char* currentScenarioName() { return gScenario; }

void resetEditorPaths() {
    gScenario[0] = 0;
    gPrefix[0] = 0;
}

bool removeEmptyFolder(const std::string& winPath) {
    // Trailing slashes are dropped, but a path of "/" alone is kept. rmdir itself refuses a folder
    // that still holds something, so no contents are looked for here and none can be lost.
    std::string p = plat::nativePath(winPath);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return !p.empty() && ::rmdir(p.c_str()) == 0;
}

}  // namespace editor
