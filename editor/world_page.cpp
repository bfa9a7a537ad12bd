/*
 * Runs the editor page for a scenario's SCENARIO.DAT, MISC.DAT and WORLD.DAT on one working copy,
 * gWorld. Opening reads the files into it, fills the controls and then takes a snapshot of what a
 * save would write. Slider moves and file chooser results go into the working copy at once, while
 * the names, the description and the world line stay in the controls until a save or the check for
 * unsaved work collects them. A save lays the records over the bytes read at opening; the check
 * compares freshly collected records with the snapshot.
 */
#include "editor/world_page.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "editor/boxes.h"
#include "editor/choosers.h"
#include "editor/editor_paths.h"
#include "editor/file_chooser.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/unsaved_work.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

// Control k of a group has the id first + k, so the ids within a group must stay without gaps:
// slider 28 is value 2, whose name entry is 11 and whose label is 19.
enum : int32_t {
    kWorldSave = 2,
    kWorldBack = 3,
    kFirstValueName = 9,  // 9..16
    kFirstValueLabel = 17,
    kDescription = 25,
    kFirstValueSlider = 26,  // 26..33
    kFirstRuinLabel = 34,
    kFirstSiteLabel = 42,
    kFirstCityLabel = 50,
    kFirstRuinButton = 54,
    kFirstSiteButton = 62,
    kFirstCityButton = 70,
    kWorldList = 76,
};
constexpr int kValues = 8;
constexpr int kNoWorldText = 3, kRuinTitle = 117, kSiteTitle = 118, kCityTitle = 119;
constexpr int32_t kLeaveKey = 17;  // Ctrl+Q

struct WorldPageState {
    ScenarioHeader header{};
    MiscFileRecord misc{};
    std::vector<uint8_t> headerFile, miscFile;  // the files whole: what follows the records stays
    std::vector<WorldChoice> worlds;
    // Index within the group of type buttons pressed last. The chooser's callbacks receive only a
    // name, so this is how they learn which slot to fill.
    int chosenSlot = 0;
    // What Save would write as the page opened: the records with the
    // entries' texts and the world line shown then.
    ScenarioHeader shownHeader{};
    MiscFileRecord shownMisc{};
    int shownWorldLine = 0;
};
WorldPageState gWorld;

std::string scenarioPath(const char* file) { return std::string("SCENARIO\\") + currentScenarioName() + "\\" + file; }

// Numbers are shown from 1: an empty slot 2 reads "3. -". A filled slot shows its type's
// description, or the bare name when the description comes back empty.
void slotLabel(int32_t id, int number, const char* name, int kind) {
    if (typeSlotEmpty(name)) {
        xFormatCtrlText(id, "%d. -", number);
        return;
    }
    const std::string description = readTypeDescription(name, kind);
    xFormatCtrlText(id, "%d. %s", number, description.empty() ? name : description.c_str());
}

void fillSlotLabels() {
    for (int k = 0; k < kRuinKinds; ++k) slotLabel(kFirstRuinLabel + k, k + 1, gWorld.misc.ruinKind[k], kFolderRuins);
    for (int k = 0; k < kSiteKinds; ++k) slotLabel(kFirstSiteLabel + k, k + 1, gWorld.misc.siteKind[k], kFolderSites);
    for (int k = 0; k < kCityKinds; ++k) slotLabel(kFirstCityLabel + k, k + 1, gWorld.misc.cityKind[k], kFolderCity);
}

void fillWorldScreen() {
    for (int k = 0; k < kValues; ++k) {
        const GuardianRecord& v = gWorld.misc.guardian[k];
        xSetEntryText(kFirstValueName + k, rec::nameOf(v.name).c_str());
        xFormatCtrlText(kFirstValueLabel + k, "%d", v.strength);
        xSetSliderPos(kFirstValueSlider + k, v.strength);
    }
    xSetEntryText(kDescription, rec::nameOf(gWorld.header.description).c_str());
    const std::string current = readScenarioWorld(currentScenarioName(), false);
    xClearList(kWorldList);
    xAddListLine(kWorldList, xTextTable.xGetText(kNoWorldText, 0));
    gWorld.worlds = listWorldChoices();
    int selected = 0;
    for (size_t i = 0; i < gWorld.worlds.size(); ++i) {
        xAddListLine(kWorldList, gWorld.worlds[i].shown.c_str());
        if (!current.empty() && worldNamed(current, gWorld.worlds[i].shown)) selected = int(i) + 1;
    }
    xSetListSel(kWorldList, selected);
    fillSlotLabels();
}

void worldScreenRefresh(xcScreen*) {
    for (int k = 0; k < kValues; ++k) xSetCtrlState(kFirstValueName + k, 0);
    // A single run over ids 54 to 73, which relies on the ruin, site and city buttons following
    // one another directly.
    for (int32_t id = kFirstRuinButton; id < kFirstCityButton + kCityKinds; ++id) xSetCtrlState(id, 0);
    for (int32_t id : {kDescription, kWorldSave, kWorldBack}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// The record over the start of the file's bytes; what follows it stays.
void layRecord(rec::RecordWriter& w, const ScenarioHeader& h) { layScenarioHeader(w, h); }
void layRecord(rec::RecordWriter& w, const MiscFileRecord& m) { layMiscFile(w, m); }
template <class T>
std::vector<uint8_t> overlay(const std::vector<uint8_t>& file, const T& record) {
    rec::RecordWriter w;
    layRecord(w, record);
    std::vector<uint8_t> out = w.bytes();
    // If the record lays 100 bytes and the file held 130, bytes 100 to 129 are appended unchanged.
    // A file no longer than the record adds nothing.
    if (file.size() > out.size()) out.insert(out.end(), file.begin() + long(out.size()), file.end());
    return out;
}

// The entries' texts into the records, as Save writes them.
void takeEntries(ScenarioHeader& header, MiscFileRecord& misc) {
    for (int k = 0; k < kValues; ++k) rec::setName(misc.guardian[k].name, pageEntryText(kFirstValueName + k).c_str());
    rec::setName(header.description, pageEntryText(kDescription).c_str());
}

// The world line chosen on the page, under any popups.
int worldLine() {
    // Looks on level 0 instead of the top screen, so the line can be read while a popup is open.
    // -1 means that the page or its list was not found.
    xcScreen* page = xScreenStack.xLevel(0);
    const auto* list = page ? dynamic_cast<const xcListCtrl*>(page->xFindElement(kWorldList)) : nullptr;
    return list ? list->selected : -1;
}

// Takes the texts back from the entries instead of trusting the records, since the later check
// reads them the same way. Whatever the entries do to a text when it is set and read back then
// counts on both sides and does not look like an edit.
void noteShownWork() {
    gWorld.shownHeader = gWorld.header;
    gWorld.shownMisc = gWorld.misc;
    takeEntries(gWorld.shownHeader, gWorld.shownMisc);
    gWorld.shownWorldLine = worldLine();
}

// False, with the file's name, when a write failed.
bool saveWorldScreen(std::string& failed) {
    takeEntries(gWorld.header, gWorld.misc);
    const int line = xGetListSel(kWorldList);
    const std::string worldFile = scenarioPath("WORLD.DAT");
    const bool hasWorld = line > 0 && line <= int(gWorld.worlds.size());
    if (!hasWorld && plat::fileExists(worldFile) && !plat::removeFile(worldFile)) {
        failed = worldFile;
        return false;
    }
    rec::RecordWriter world;
    if (hasWorld) layScenarioWorld(world, gWorld.worlds[size_t(line - 1)].stored.c_str());
    const std::vector<uint8_t> header = overlay(gWorld.headerFile, gWorld.header);
    const std::vector<uint8_t> misc = overlay(gWorld.miscFile, gWorld.misc);
    // The list is built from pointers into header, misc and world, so all three must stay alive
    // and unchanged until the write returns.
    std::vector<plat::FileBytes> files = {{scenarioPath("SCENARIO.DAT"), header.data(), header.size()},
                                          {scenarioPath("MISC.DAT"), misc.data(), misc.size()}};
    if (hasWorld) files.push_back({worldFile, world.bytes().data(), world.bytes().size()});
    size_t bad = 0;
    if (!plat::writeFilesAtomic(files, &bad)) {
        // The clamp keeps the index inside the list whatever value bad was left with.
        failed = files[std::min(bad, files.size() - 1)].winPath;
        return false;
    }
    return true;
}

// The three kinds share chosenSlot, so it is checked against the count of the kind being set:
// index 6, valid for a ruin, is refused for the four city slots. A null name leaves the slot as it
// was.
void setSlot(char (*slots)[9], int count, const char* name) {
    if (!name || gWorld.chosenSlot < 0 || gWorld.chosenSlot >= count) return;
    rec::setName(slots[gWorld.chosenSlot], name);
    fillSlotLabels();
    worldScreenRefresh(nullptr);
}

uint16_t worldScreenEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        const int32_t id = ev->id;
        MiscFileRecord& m = gWorld.misc;
        if (id == kWorldSave) {
            // The hub opens only after a successful save; on failure the page stays with its
            // contents, so the user can try again.
            if (saveWorldPage()) openScenarioHubScreen();
        } else if (id == kWorldBack) {
            leavePageAsking();
        } else if (id >= kFirstRuinButton && id < kFirstRuinButton + kRuinKinds) {
            gWorld.chosenSlot = id - kFirstRuinButton;
            openFileChooserScreen(xTextTable.xGetText(kRuinTitle, 0), setRuinTypeSlot, "*.RUI", "RUINS\\",
                                  m.ruinKind[gWorld.chosenSlot], kFolderRuins);
        } else if (id >= kFirstSiteButton && id < kFirstSiteButton + kSiteKinds) {
            gWorld.chosenSlot = id - kFirstSiteButton;
            openFileChooserScreen(xTextTable.xGetText(kSiteTitle, 0), setSiteTypeSlot, "*.SIT", "SITES\\",
                                  m.siteKind[gWorld.chosenSlot], kFolderSites);
        } else if (id >= kFirstCityButton && id < kFirstCityButton + kCityKinds) {
            gWorld.chosenSlot = id - kFirstCityButton;
            openFileChooserScreen(xTextTable.xGetText(kCityTitle, 0), setCityTypeSlot, "*.CIT", "CITY\\",
                                  m.cityKind[gWorld.chosenSlot], kFolderCity);
        }
        return 0;
    }
    if (ev->type == xEV_SLIDER && ev->id >= kFirstValueSlider && ev->id < kFirstValueSlider + kValues) {
        const int k = ev->id - kFirstValueSlider;
        // Strength goes into the record on every move, which is why takeEntries collects names but
        // no slider positions.
        gWorld.misc.guardian[k].strength = xGetSliderPos(ev->id);
        xFormatCtrlText(kFirstValueLabel + k, "%d", gWorld.misc.guardian[k].strength);
        xScreenStack.xRedrawDirty();
        return 0;
    }
    if (ev->type < xEV_ACTIVATED || ev->type > xEV_RADIO_CHOSEN) return 0;
    // The shared editor step sees the event first; Ctrl+Q is tested only when that step returns
    // zero.
    if (editorScreenStep(*ev, true)) return 0;
    // Ctrl+Q leaves as Back does.
    if (ev->type == xEV_KEY && ev->id == kLeaveKey) leavePageAsking();
    return 0;
}

// MISC.DAT by the game's reader over the file's bytes, which the page
// keeps; false when it is missing or short.
bool readMisc(MiscFileRecord& out, std::vector<uint8_t>& whole) {
    if (!plat::readWholeFile(scenarioPath("MISC.DAT"), whole, rec::kMaxDataFile)) return false;
    rec::RecordReader f;
    f.attach("MISC.DAT", whole);
    return readMiscRecord(f, out);
}

}  // namespace

std::vector<WorldChoice> listWorldChoices() {
    std::vector<WorldChoice> out;
    for (const WorldFile& f : readWorldFiles()) {
        const std::string shown = rec::nameOf(f.header.displayName);
        // The text for WORLD.DAT is derived from the shown name, not from the id.
        out.push_back({rec::nameOf(f.header.id), shown, worldNameField(shown)});
    }
    return out;
}

ScenarioHeader& worldPageHeader() { return gWorld.header; }
MiscFileRecord& worldPageMisc() { return gWorld.misc; }

bool typeSlotEmpty(const char* name) { return !name || !*name || strcasecmp(name, "None") == 0; }

void setRuinTypeSlot(const char* name) { setSlot(gWorld.misc.ruinKind, kRuinKinds, name); }
void setSiteTypeSlot(const char* name) { setSlot(gWorld.misc.siteKind, kSiteKinds, name); }
void setCityTypeSlot(const char* name) { setSlot(gWorld.misc.cityKind, kCityKinds, name); }

uint16_t openWorldScreen() {
    WorldPageState s;
    if (!readScenarioHeader(s.header) ||
        !plat::readWholeFile(scenarioPath("SCENARIO.DAT"), s.headerFile, rec::kMaxDataFile) ||
        !readMisc(s.misc, s.miscFile))
        return 1;
    // Replaced only once every read has succeeded, so a failed opening leaves the earlier state
    // alone. It must come before the screen opens, because the page's event handler works on
    // gWorld.
    gWorld = std::move(s);
    const uint16_t r = xScreenStack.xOpenScreen(kWorldPage, worldScreenEvent, worldScreenRefresh, editorScreenCursor,
                                                editorScreenNotify, nullptr, -1);
    if (r != 0) return r;
    // The controls can be filled only once the page is open, and the snapshot must follow the
    // filling because it reads the entries and the list selection.
    fillWorldScreen();
    noteShownWork();
    refreshAndRedrawTop();
    return 0;
}

bool saveWorldPage() {
    std::string failed;
    if (saveWorldScreen(failed)) return true;
    reportEditorFileNotWritten(failed.c_str());
    return false;
}

// Collects into copies, so asking does not alter the working records. Only the end result counts:
// a slider moved from 40 to 55 and back to 40 is no change.
bool worldPageHasUnsavedWork() {
    ScenarioHeader header = gWorld.header;
    MiscFileRecord misc = gWorld.misc;
    takeEntries(header, misc);
    return std::memcmp(&header, &gWorld.shownHeader, sizeof header) != 0 ||
           std::memcmp(&misc, &gWorld.shownMisc, sizeof misc) != 0 || worldLine() != gWorld.shownWorldLine;
}

}  // namespace editor
