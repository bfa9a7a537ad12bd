#include "editor/scenario_copy.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/boxes.h"
#include "editor/editor_paths.h"
#include "editor/new_scenario.h"
#include "editor/scenario_hub.h"
#include "engine/core/text_table.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/state/text_format.h"

namespace editor {
namespace {

constexpr int kNotDoneText = 24;
constexpr int kExistsText = 29;
constexpr int kCopyText = 33;
constexpr int kFolderMax = 8;
constexpr int kTitleMax = 16;
constexpr int kLinkText = 160;

struct CopiedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

}  // namespace

void copyScenarioDialog() {
    const char* typed = askEditorText(xTextTable.xGetText(kCopyText, 0), xTextTable.xGetText(kCopyText, 1),
                                      xTextTable.xGetText(kCopyText, 2), currentScenarioName(), kFolderMax);
    if (!typed || !*typed) return;
    const std::string folder = cleanScenarioFolderName(typed);
    const char* title = askEditorText(xTextTable.xGetText(kCopyText, 0), xTextTable.xGetText(kCopyText, 4),
                                      xTextTable.xGetText(kCopyText, 5), "", kTitleMax);
    if (!title || !*title) return;
    copyScenario(folder.c_str(), title);
}

bool copyScenario(const char* folder, const char* title) {
    if (!folder || !*folder || std::strlen(folder) > size_t(kFolderMax) || !isPlainName(folder)) return false;
    const std::string from = std::string("SCENARIO\\") + currentScenarioName();
    const std::string to = std::string("SCENARIO\\") + folder;
    if (plat::fileExists(to + "\\SCENARIO.DAT")) {
        showEditorNotice(xTextTable.xGetText(kExistsText, 0), nullptr, 0, 0);
        return false;
    }
    // The source's files, read whole before anything is written; the header
    // takes the new folder name and title. A symbolic link may lead out of
    // the game folder (or nowhere): it is named, not copied. Anything else
    // that does not read whole (a FIFO, a device, a file too large) stops
    // the copy, named, before anything is written.
    std::vector<CopiedFile> files;
    std::string links;
    for (const plat::DirEntry& e : plat::findFiles(from + "\\*.*", true)) {
        if (e.isLink) {
            links += (links.empty() ? "" : ", ") + e.name;
            continue;
        }
        if (e.isDir) continue;
        CopiedFile f{e.name, {}};
        const std::string path = from + "\\" + e.name;
        bool tooLarge = false;
        if (!e.isFile || !plat::readWholeFile(path, f.bytes, kMaxPictureFileBytes, &tooLarge)) {
            if (!tooLarge && !plat::pathTaken(path)) continue;  // gone meanwhile
            const int code = tooLarge ? kReadFileTooLarge : kReadFileRefused;
            const std::string why = fillReadErrorFormat(readErrorFormat(code), code, path.c_str());
            showEditorNotice(xTextTable.xGetText(kNotDoneText, 0), why.c_str(), 0, 0);
            return false;
        }
        ScenarioHeader h;
        if (strcasecmp(e.name.c_str(), "SCENARIO.DAT") == 0 && readScenarioHeaderBytes(f.bytes, h)) {
            rec::setName(h.folder, folder);
            std::string name(title ? title : "");
            if (name.size() > size_t(kTitleMax)) name.resize(size_t(kTitleMax));
            rec::setName(h.name, name.c_str());
            f.bytes = layScenarioHeaderOver(f.bytes, h);
        }
        files.push_back(std::move(f));
    }

    // Nothing is written through a symbolic link, which may lead outside
    // the game folder: the target folder, or a file's place in it, that is
    // one is named.
    std::vector<std::string> targets{to};
    for (const CopiedFile& f : files) targets.push_back(to + "\\" + f.name);
    for (const std::string& target : targets)
        if (const std::string link = plat::linkOnPath(target); !link.empty()) {
            const std::string named = formatTextFields(xTextTable.xGetText(kLinkText, 0), {link});
            showEditorNotice(named.c_str(), xTextTable.xGetText(kLinkText, 1), 0, 0);
            return false;
        }
    plat::makeDir("SCENARIO");
    const bool madeDir = plat::makeDir(to);
    std::vector<std::string> written;
    for (const CopiedFile& f : files) {
        const std::string path = to + "\\" + f.name;
        if (plat::writeFileAtomic(path, f.bytes.data(), f.bytes.size())) {
            written.push_back(path);
            continue;
        }
        for (const std::string& w : written) plat::removeFile(w);
        if (madeDir) removeEmptyFolder(to);
        reportEditorFileNotWritten(path.c_str());
        return false;
    }
    openScenarioHubScreen(folder);
    const std::string leftOut =
        links.empty() ? std::string() : formatTextFields(xTextTable.xGetText(kCopyText, 6), {links});
    showEditorNotice(xTextTable.xGetText(kCopyText, 3), links.empty() ? nullptr : leftOut.c_str(), 0, 0);
    return true;
}

}  // namespace editor
