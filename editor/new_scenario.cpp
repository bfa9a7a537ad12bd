/*
 * Asks for the details of a new scenario in a popup and builds its folder on disk. The three texts
 * are read from their controls each time they are needed, while the chosen terrain set and size
 * live in gSet and gSize, which the radio and slider events update. The popup's refresh unlocks OK
 * once the texts fit. OK passes everything to createScenarioFolder, which collects the file
 * contents in memory, writes them and undoes its writes on failure; its result decides whether the
 * hub opens or a notice shows.
 */
#include "editor/new_scenario.h"

#include <cstring>
#include <vector>

#include "editor/boxes.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/saved_game.h"
#include "game/state/data_dir.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace editor {
namespace {

enum : int32_t {
    kOk = 2,
    kCancel = 3,
    kFolderEntry = 6,
    kTitleEntry = 7,
    kSizeSlider = 10,
    kSizeLabel = 11,
    kSecondEntry = 13,
    kFolderLabel = 18,
    kTooLongLabel = 19,
};
// The terrain sets' radios, by set.
constexpr int32_t kSetRadios[kTerrainSets] = {8, 9, 14, 15, 16, 17};
// Entries used: of 29, 0 for an existing scenario and 1 for a missing template; of 143, 0 before
// the folder path and 1 when cleaning changed the name; of 144, 0 to 2 for folder, title and
// second text; of 201, the same three when empty and 3 for an unusable folder name.
constexpr int kExistsText = 29, kFolderText = 143, kTooLongText = 144, kUnfilledEntryText = 201;
constexpr size_t kFolderMax = 8;
// The header's title and second text fields hold 31 characters.
constexpr size_t kTitleMax = 31;

// Indexed like kSetRadios, so both must keep one order: set 1 is EdData\Dungeon and radio 9.
constexpr const char* kSetFolders[kTerrainSets] = {"EdData\\Grass",   "EdData\\Dungeon", "EdData\\Outlands",
                                                   "EdData\\Citadel", "EdData\\Cavern",  "EdData\\Plains"};
constexpr const char* kSizeLabels[kMapSizes] = {"32 x 40", "40 x 50", "60 x 75", "80 x 100", "100 x 125", "128 x 160"};

struct MapSize {
    int16_t width, height;
};
// Indexed by slider position and kept in step with kSizeLabels: position 3 is 80 by 100 in both.
constexpr MapSize kSizes[kMapSizes] = {{32, 40}, {40, 50}, {60, 75}, {80, 100}, {100, 125}, {128, 160}};

// Copied from the set into every new scenario, in this order.
constexpr const char* kTemplates[] = {"SIDES.DAT",   "MISC.DAT",    "SCENARIO.DAT", "TERRAIN.DAT", "TERRCOL.DAT",
                                      "ITEM.DAT",    "STRAT_L.BMP", "STRAT_S.BMP",  "HERONMM.DAT", "HERONMF.DAT"};
// Without these the scenario cannot be loaded.
bool isRequired(const std::string& name) {
    // A set may lack the other templates; createScenarioFolder then leaves those files out of the
    // new folder.
    return name == "SCENARIO.DAT" || name == "SIDES.DAT" || name == "TERRAIN.DAT" || name == "MISC.DAT";
}

struct NewFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Does not check size, which must be 0 to kMapSizes - 1; createScenarioFolder tests it first.
MapHeader mapHeaderOf(int size) {
    const MapSize& s = kSizes[size];
    return newMapHeader(s.width, s.height, 250, 200);
}

// The template's SCENARIO.DAT with the new names; whatever it holds past
// the header stays. False when the template's header is short.
bool headerBytes(std::vector<uint8_t>& file, const std::string& folder, const char* title, const char* second) {
    ScenarioHeader h;
    if (!readScenarioHeaderBytes(file, h)) return false;
    rec::setName(h.folder, folder.c_str());
    rec::setName(h.name, title);
    rec::setName(h.secondName, second);
    file = layScenarioHeaderOver(file, h);
    return true;
}

// The popup's choices, and what it opens with.
constexpr int kFirstSet = 0, kFirstSize = 3;
// File-wide because the events change them and OK reads them later; openNewScenarioPopup puts both
// back to the first choices.
int gSet = kFirstSet;
int gSize = kFirstSize;

// Looks only for SCENARIO.DAT; a set lacking another required file can still be chosen and is
// refused at creation with kMissingTemplate.
bool setAvailable(int set) { return plat::fileExists(std::string(kSetFolders[set]) + "\\SCENARIO.DAT"); }

std::string entryText(int32_t id) {
    // Larger than the longest allowed text, so one of 32 characters or more still reads as too
    // long instead of being cut to fit.
    char buffer[64] = {};
    xGetEntryText(id, buffer, sizeof buffer);
    return buffer;
}

// Expects a name already cleaned; the length is counted on that, not on the typed text.
bool folderNameFits(const std::string& cleaned) {
    return !cleaned.empty() && cleaned.size() <= kFolderMax && isFolderName(cleaned.c_str());
}

// OK is locked until each entry holds a text that fits its field.
bool entriesFilled() {
    const std::string title = entryText(kTitleEntry), second = entryText(kSecondEntry);
    return folderNameFits(cleanScenarioFolderName(entryText(kFolderEntry).c_str())) && !title.empty() &&
           title.size() <= kTitleMax && !second.empty() && second.size() <= kTitleMax;
}

// Why OK is locked, the first entry first (texts 201 and 144); null when
// it is not.
const char* whyNewScenarioOkIsLocked() {
    // Makes the same tests as entriesFilled, one at a time, so the two must change together: a
    // text refused there needs its reason here.
    const std::string typed = entryText(kFolderEntry), title = entryText(kTitleEntry), second = entryText(kSecondEntry);
    const std::string folder = cleanScenarioFolderName(typed.c_str());
    if (typed.empty()) return xTextTable.xGetText(kUnfilledEntryText, 0);
    if (folder.size() > kFolderMax) return xTextTable.xGetText(kTooLongText, 0);
    if (!folderNameFits(folder)) return xTextTable.xGetText(kUnfilledEntryText, 3);
    if (title.empty()) return xTextTable.xGetText(kUnfilledEntryText, 1);
    if (title.size() > kTitleMax) return xTextTable.xGetText(kTooLongText, 1);
    if (second.empty()) return xTextTable.xGetText(kUnfilledEntryText, 2);
    if (second.size() > kTitleMax) return xTextTable.xGetText(kTooLongText, 2);
    return nullptr;
}

// Label 18: the folder that OK will make; label 19: the first entry that
// is too long, else a note when cleaning changed the typed folder name.
void showFolderLines() {
    const std::string typed = entryText(kFolderEntry);
    const std::string folder = cleanScenarioFolderName(typed.c_str());
    // An empty entry gives an empty line rather than a bare path; typing "my:map" gives a line
    // ending in SCENARIO\my_map.
    const std::string line =
        typed.empty() ? std::string() : std::string(xTextTable.xGetText(kFolderText, 0)) + " SCENARIO\\" + folder;
    xSetCtrlText(kFolderLabel, line.c_str());
    // Only one note fits the label, so a text that is too long takes precedence over the remark
    // about cleaning.
    const char* note = "";
    if (folder.size() > kFolderMax) note = xTextTable.xGetText(kTooLongText, 0);
    else if (entryText(kTitleEntry).size() > kTitleMax) note = xTextTable.xGetText(kTooLongText, 1);
    else if (entryText(kSecondEntry).size() > kTitleMax) note = xTextTable.xGetText(kTooLongText, 2);
    else if (folder != typed) note = xTextTable.xGetText(kFolderText, 1);
    xSetCtrlText(kTooLongLabel, note);
}

// A scenario that already exists is not an error here: after the notice the hub opens on it. The
// failure cases return without closing the popup, so the entries can be corrected.
void newScenarioOk() {
    const std::string folder = cleanScenarioFolderName(entryText(kFolderEntry).c_str());
    const std::string title = entryText(kTitleEntry);
    const std::string second = entryText(kSecondEntry);
    std::string failed;
    switch (createScenarioFolder(folder.c_str(), title.c_str(), second.c_str(), gSet, gSize, &failed)) {
        case NewScenarioResult::kCreated: openScenarioHubScreen(folder.c_str()); return;
        case NewScenarioResult::kExists:
            showEditorNotice(xTextTable.xGetText(kExistsText, 0), nullptr, 0, 0);
            openScenarioHubScreen(folder.c_str());
            return;
        case NewScenarioResult::kMissingTemplate:
            showEditorNotice(xTextTable.xGetText(kExistsText, 1), nullptr, 0, 0);
            return;
        case NewScenarioResult::kNotWritten: reportEditorFileNotWritten(failed.c_str()); return;
        case NewScenarioResult::kBadName: return;
    }
}

uint16_t newScenarioPopupEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            // OK is locked while an entry is missing or too long; pressed
            // all the same (Yes to the close box's question), it says why.
            if (ev->id == kOk) {
                if (entriesFilled()) newScenarioOk();
                else if (const char* why = whyNewScenarioOkIsLocked()) showEditorNotice(why, nullptr, 0, 0);
            }
            if (ev->id == kCancel) xScreenStack.xClosePopup();
            return 0;
        // The refresh recomputes the folder line, the note and the lock on OK, all of which depend
        // on the typed text.
        case xEV_TEXT_CHANGED: refreshAndRedrawTop(); return 0;
        case xEV_SLIDER:
            if (ev->id == kSizeSlider) {
                const int pos = xGetSliderPos(kSizeSlider);
                // gSize indexes the size tables without a further check, so a position outside
                // them is dropped and the old size stays.
                if (pos >= 0 && pos < kMapSizes) gSize = pos;
                fillNewScenarioPopup(false);
                xScreenStack.xRedrawDirty();
            }
            return 0;
        case xEV_RADIO_CHOSEN:
            for (int s = 0; s < kTerrainSets; ++s)
                if (ev->id == kSetRadios[s]) gSet = s;
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void newScenarioPopupRefresh(xcScreen*) {
    const bool filled = entriesFilled();
    showFolderLines();
    for (int32_t id : {kSecondEntry, kTitleEntry, kFolderEntry, kSizeSlider, kCancel}) xSetCtrlState(id, 0);
    // State 2 locks a control and 0 frees it; sets without a SCENARIO.DAT cannot be picked.
    for (int s = 0; s < kTerrainSets; ++s) xSetCtrlState(kSetRadios[s], setAvailable(s) ? 0 : 2);
    xSetCtrlState(kOk, filled ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

}  // namespace

// Out-of-range indexes give an empty string, not null, so callers can use the result directly.
const char* terrainSetFolder(int set) { return set >= 0 && set < kTerrainSets ? kSetFolders[set] : ""; }
const char* mapSizeLabel(int size) { return size >= 0 && size < kMapSizes ? kSizeLabels[size] : ""; }

std::string cleanScenarioFolderName(const char* typed) {
    std::string s = typed ? typed : "";
    // Works in place on the string's own buffer, so the length stays as typed: a nine-character
    // name is still too long after cleaning.
    cleanFileName(s.data());
    return s;
}

// Cleans and checks the folder name itself, so it can be called without the popup. The lengths of
// title and second text are not tested here; in the popup entriesFilled does that.
NewScenarioResult createScenarioFolder(const char* folderTyped, const char* title, const char* second, int set,
                                       int size, std::string* failedFile) {
    const std::string folder = cleanScenarioFolderName(folderTyped);
    if (!folderNameFits(folder) || set < 0 || set >= kTerrainSets || size < 0 || size >= kMapSizes)
        return NewScenarioResult::kBadName;
    const std::string dir = "SCENARIO\\" + folder;
    // Tested before any template is read, so an existing scenario is left untouched.
    if (plat::fileExists(dir + "\\SCENARIO.DAT")) return NewScenarioResult::kExists;

    // Everything laid out before anything is written.
    std::vector<NewFile> files;
    for (const char* name : kTemplates) {
        NewFile f{name, {}};
        const bool read = plat::readWholeFile(std::string(kSetFolders[set]) + "\\" + name, f.bytes, rec::kMaxDataFile);
        // headerBytes runs only on a SCENARIO.DAT that was read, and rewrites its bytes in place;
        // a header too short counts as a missing template.
        const bool whole = read && (f.name != "SCENARIO.DAT" ||
                                    headerBytes(f.bytes, folder, title ? title : "", second ? second : ""));
        if (!whole) {
            if (isRequired(f.name)) return NewScenarioResult::kMissingTemplate;
            continue;
        }
        files.push_back(std::move(f));
    }
    const MapHeader header = mapHeaderOf(size);
    std::vector<MapCell> cells(size_t(header.cellCount), MapCell{});
    rec::RecordWriter map;
    if (!layMapFile(map, header, cells.data())) return NewScenarioResult::kBadName;
    files.push_back({"MAP.DAT", map.bytes()});

    // The parent must exist before the folder inside it. Its result is ignored, since SCENARIO may
    // be there already and a real failure shows up in the writes below.
    plat::makeDir("SCENARIO");
    const bool madeDir = plat::makeDir(dir);
    std::vector<std::string> written;
    for (const NewFile& f : files) {
        const std::string path = dir + "\\" + f.name;
        if (plat::writeFileAtomic(path, f.bytes.data(), f.bytes.size())) {
            written.push_back(path);
            continue;
        }
        // Removes only what this call wrote: if the third file fails, the first two go and
        // failedFile names the third.
        for (const std::string& w : written) plat::removeFile(w);
        if (madeDir) removeEmptyFolder(dir);
        if (failedFile) *failedFile = path;
        return NewScenarioResult::kNotWritten;
    }
    return NewScenarioResult::kCreated;
}

// The choices are reset before opening, and the controls filled only after the popup is open,
// since they belong to it.
uint16_t openNewScenarioPopup() {
    gSet = kFirstSet;
    gSize = kFirstSize;
    const uint16_t r = xScreenStack.xOpenPopup(kNewScenarioPopup, newScenarioPopupEvent, newScenarioPopupRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xLetEscapeCancelTyping();
    fillNewScenarioPopup(true);
    refreshAndRedrawTop();
    return 0;
}

// With initial false only the size label changes; the radio and slider keep what the user set.
void fillNewScenarioPopup(bool initial) {
    if (initial) {
        xSetRadioOn(kSetRadios[0]);
        xSetSliderPos(kSizeSlider, gSize);
    }
    xSetCtrlText(kSizeLabel, kSizeLabels[gSize]);
}

// Compares values, not actions: moving the slider away and back to position 3 counts as no change.
bool newScenarioPopupHoldsChanges() {
    const int32_t screen = popupScreen(kNewScenarioPopup);
    for (int32_t id : {kFolderEntry, kTitleEntry, kSecondEntry})
        if (!entryTextOn(screen, id).empty()) return true;
    return gSet != kFirstSet || gSize != kFirstSize;
}

void resetNewScenario() {
    gSet = kFirstSet;
    gSize = kFirstSize;
}

}  // namespace editor
