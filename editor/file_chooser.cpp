/*
 * Lets the user pick one file of a folder from a list and hands its base name to a callback.
 * Opening builds the entries once and keeps them with the callback in gFileChooser; a list line's
 * number is the index into those entries, so both must stay in the same order. OK, a line
 * activation and Cancel all end in finishFileChooser, which closes the popup before it calls back.
 */
#include "editor/file_chooser.h"

#include <strings.h>

#include "editor/choosers.h"
#include "editor/screen_common.h"
#include "engine/core/file.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"

namespace editor {
namespace {

enum : int32_t { kFileOk = 2, kFileCancel = 3, kFileTitle = 4, kFileList = 5 };

struct FileChooserState {
    FileChoiceFn callback = nullptr;
    std::vector<FileChoice> entries;
};
FileChooserState gFileChooser;

// The callback is copied and the popup closed first, so the callback may open another screen, even
// this chooser again, which overwrites gFileChooser.
void finishFileChooser(const char* base) {
    const FileChoiceFn callback = gFileChooser.callback;
    xScreenStack.xClosePopup();
    if (callback) callback(base);
}

void takeSelectedFile() {
    const int line = xGetListSel(kFileList);
    if (line < 0 || line >= int(gFileChooser.entries.size())) {
        finishFileChooser(nullptr);
        return;
    }
    // A copy, because the callback may rebuild the entries while it still reads the name.
    const std::string base = gFileChooser.entries[size_t(line)].base;
    finishFileChooser(base.c_str());
}

void fileChooserRefresh(xcScreen*) {
    xSetCtrlState(kFileOk, xGetListSel(kFileList) >= 0 ? 0 : 2);
    xSetCtrlState(kFileCancel, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t fileChooserEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kFileOk) takeSelectedFile();
            else if (ev->id == kFileCancel) finishFileChooser(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED: takeSelectedFile(); return 0;
        case xEV_LINE_SELECTED: fileChooserRefresh(nullptr); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

std::vector<FileChoice> listFileChoices(const char* pattern, const char* folder, int descriptionKind) {
    std::vector<FileChoice> out{{"-", ""}};
    std::vector<std::string> files;
    // The names are gathered and the search closed before a description is read: xFindNext takes
    // no handle, so file work in between could disturb the search.
    for (const char* f = xFindFirst((std::string(folder) + pattern).c_str()); f; f = xFindNext()) files.push_back(f);
    xFindClose();
    for (const std::string& f : files) {
        const std::string base = f.substr(0, f.rfind('.'));
        const std::string description = readTypeDescription(base.c_str(), descriptionKind);
        out.push_back({description.empty() ? base : description, base});
    }
    // An insertion sort that moves an entry only past a strictly greater one, so entries with
    // equal text keep the order in which they were found.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && strcasecmp(out[j].shown.c_str(), out[j - 1].shown.c_str()) < 0; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

uint16_t openFileChooserScreen(const char* title, FileChoiceFn callback, const char* pattern, const char* folder,
                               const char* currentName, int descriptionKind) {
    gFileChooser.callback = callback;
    gFileChooser.entries = listFileChoices(pattern, folder, descriptionKind);
    const uint16_t r = xScreenStack.xOpenPopup(kFileChooserPopup, fileChooserEvent, fileChooserRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xSetCtrlText(kFileTitle, title ? title : "");
    xClearList(kFileList);
    int selected = -1;
    for (size_t i = 0; i < gFileChooser.entries.size(); ++i) {
        const FileChoice& e = gFileChooser.entries[i];
        xAddListLine(kFileList, e.shown.c_str());
        // An empty currentName matches the "-" line, whose base is empty; a null one selects
        // nothing, and OK then stays locked until a line is picked.
        if (currentName && strcasecmp(e.base.c_str(), currentName) == 0) selected = int(i);
    }
    if (selected >= 0) xSetListSel(kFileList, selected);
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
