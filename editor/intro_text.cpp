/*
 * Turns an introduction text into up to four paragraphs and back, and edits them in a popup.
 * Opening settles the path in gFile, reads and parses the file, fills the entries and then notes
 * in gIntroOpened what they show. OK lays the entries' text out again and writes it to gFile, so
 * the path has to be set before the popup takes events. The question about unsaved changes
 * compares the entries with gIntroOpened and does not look at the file.
 */
#include "editor/intro_text.h"

#include <strings.h>

#include <vector>

#include "editor/boxes.h"
#include "editor/editor_paths.h"
#include "editor/screen_common.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t { kOk = 2, kCancel = 3 };
// The paragraphs' entries, first to fourth.
constexpr int32_t kEntries[kIntroParagraphs] = {4, 9, 10, 11};
constexpr size_t kLineMax = 1023;

std::string gFile;
// The paragraphs as the popup opened with them.
IntroParagraphs gIntroOpened;

bool isSeparator(const std::string& line) {
    for (const char* s : {"~H~", "~P~", "~E~"})
        if (strcasecmp(line.c_str(), s) == 0) return true;
    return false;
}

// The paragraph never passes 255 characters, so the subtraction for the room cannot wrap below
// zero. The joining blank counts too: 250 characters and a line of 10 give 251 with the blank,
// which leaves room for 4 characters of the line.
void appendLine(std::string& paragraph, const std::string& line) {
    if (!paragraph.empty() && paragraph.size() < kIntroParagraphMax && paragraph.back() != ' ') paragraph += ' ';
    const size_t room = kIntroParagraphMax - paragraph.size();
    paragraph += line.substr(0, room);
}

IntroParagraphs entriesText() {
    IntroParagraphs p;
    for (int k = 0; k < kIntroParagraphs; ++k) {
        // Room for the 255 characters of a paragraph and an ending zero.
        char buffer[256] = {};
        xGetEntryText(kEntries[k], buffer, sizeof buffer);
        p[size_t(k)] = buffer;
    }
    return p;
}

uint16_t introTextPopupEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kOk) {
        if (writeIntroText(gFile, entriesText())) xScreenStack.xClosePopup();
        else reportEditorFileNotWritten(gFile.c_str());
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id == kCancel) {
        xScreenStack.xClosePopup();
        return 0;
    }
    editorScreenStep(*ev, false);
    return 0;
}

void introTextPopupRefresh(xcScreen*) {
    for (int32_t id : kEntries) xSetCtrlState(id, 0);
    xSetCtrlState(kOk, 0);
    xSetCtrlState(kCancel, 0);
    xScreenStack.xRedrawDirty();
}

}  // namespace

IntroParagraphs parseIntroText(const std::string& text) {
    IntroParagraphs out;
    size_t p = 0, at = 0;
    while (p < out.size()) {
        const bool end = at >= text.size();
        std::string line;
        if (!end) {
            size_t stop = text.find('\n', at);
            if (stop == std::string::npos) stop = text.size();
            line = text.substr(at, stop - at);
            // After a last line without a line break this is one past the text's size, which is
            // why the end test uses >=.
            at = stop + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            line.resize(std::min(line.size(), kLineMax));
            line.resize(std::min(line.size(), kIntroParagraphMax));
        }
        if (end || isSeparator(line)) {
            // A parting line moves on only when the paragraph has text, so "~H~" followed by "~P~"
            // parts once. The end of the text closes a filled paragraph in the same way; the next
            // round, if a paragraph is left, finds it empty and breaks.
            if (!out[p].empty()) ++p;
            else if (end) break;
            continue;
        }
        if (line.empty()) continue;
        appendLine(out[p], line);
    }
    return out;
}

std::string layIntroText(const IntroParagraphs& paragraphs) {
    std::string out;
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        // An empty paragraph leaves no trace in the file: with just the first and third filled,
        // they read back as the first and second.
        if (paragraphs[k].empty()) continue;
        out += paragraphs[k].substr(0, kIntroParagraphMax) + "\r\n";
        bool later = false;
        for (size_t j = k + 1; j < paragraphs.size(); ++j) later = later || !paragraphs[j].empty();
        if (later) out += "~H~\r\n~P~\r\n";
    }
    return out;
}

IntroParagraphs readIntroText(const std::string& winPath) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(winPath, bytes, rec::kMaxDataFile)) return {};
    return parseIntroText(std::string(bytes.begin(), bytes.end()));
}

bool writeIntroText(const std::string& winPath, const IntroParagraphs& paragraphs) {
    const std::string text = layIntroText(paragraphs);
    // With nothing to write, a file that does not exist already counts as success, so OK can close
    // the popup.
    if (text.empty()) return !plat::fileExists(winPath) || plat::removeFile(winPath);
    return plat::writeFileAtomic(winPath, text.data(), text.size());
}

uint16_t openIntroTextPopup(const char* fileName) {
    gFile = fileName && *fileName ? fileName : std::string("SCENARIO\\") + currentScenarioName() + "\\INTRO.TXT";
    const IntroParagraphs p = readIntroText(gFile);
    const uint16_t r = xScreenStack.xOpenPopup(kIntroTextPopup, introTextPopupEvent, introTextPopupRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xLetEscapeCancelTyping();
    for (int k = 0; k < kIntroParagraphs; ++k) xSetEntryText(kEntries[k], p[size_t(k)].c_str());
    // What the entries show: a paragraph longer than an entry holds is cut.
    for (int k = 0; k < kIntroParagraphs; ++k)
        gIntroOpened[size_t(k)] = entryTextOn(popupScreen(kIntroTextPopup), kEntries[k]);
    refreshAndRedrawTop();
    return 0;
}

bool introTextPopupHoldsChanges() {
    for (int k = 0; k < kIntroParagraphs; ++k)
        if (entryTextOn(popupScreen(kIntroTextPopup), kEntries[k]) != gIntroOpened[size_t(k)]) return true;
    return false;
}

}  // namespace editor
