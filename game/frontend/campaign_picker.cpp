/*
 * Runs the campaign choice popup on one shared state, gPick. Opening it resets that state, fills
 * the world list and preselects the default world; each change of world rebuilds the campaign list
 * by searching the disk again. A campaign is matched to a world through its folder's WORLD.DAT,
 * and a selected line is turned into a folder name that both the picture and the final choice use.
 * Choosing hands that folder to setCampaignName, closes the popup and starts the campaign steps.
 * List lines and the vectors in gPick share their order, so both must be refilled together.
 */
#include "game/frontend/campaign_picker.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/campaign.h"
#include "game/frontend/scenario_select.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/campaign_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace {

enum : int32_t {
    kWorldList = 2,
    kCampaignList = 3,
    kPicture = 8,
    kChoose = 9,
    kClose = 10,
    kEasy = 13,  // 13-15: difficulty 0-2
};
constexpr int kTextDefaultWorld = 4;
constexpr int kTextPickerNotice = 128;  // the notice of a campaign left out: its title

struct WorldLine {
    std::string text;  // shown, and compared with a campaign's WORLD.DAT
    std::string id;    // a world file's identifier (preselection)
};

// State of the open popup, reset at each opening and kept after it closes. `world` is a line of
// `worlds`, or -1 for none; `chosen` is a folder name taken from `campaigns`.
struct PickerState {
    std::vector<WorldLine> worlds;
    std::vector<CampaignChoiceLine> campaigns;
    std::vector<std::string> refused;  // why campaigns were left out
    int world = -1;
    std::string chosen;
} gPick;

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::vector<WorldLine> readWorldLines() {
    std::vector<WorldLine> out;
    out.push_back({xTextTable.xGetText(kTextDefaultWorld, 0), ""});
    // The default world once: its own world file is that first line.
    for (const WorldFileLine& w : otherWorldFiles(out[0].text)) out.push_back({w.text, w.id});
    return out;
}

// The folder directly under CAMPAIGN\ of a CAMPAIGN.DAT the search found;
// empty for any other file or place.
std::string folderOfFound(const char* file, const char* dir) {
    static const std::string root = "CAMPAIGN";
    // The search pattern CAMP*.DAT is wider than the one wanted name, so other matches are dropped
    // here.
    if (!file || strcasecmp(file, "CAMPAIGN.DAT") != 0) return {};
    std::string d = dir ? dir : "";
    if (d.size() <= root.size() + 1 || strncasecmp(d.c_str(), root.c_str(), root.size()) != 0) return {};
    std::string folder = d.substr(root.size() + 1);
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.size() > 11 || !isPlainName(folder.c_str())) return {};
    return folder;
}

// The world the campaign folder's WORLD.DAT names (empty without the
// file); false, with the reader's error text, when the file is too short
// to hold a name.
bool campaignWorld(const std::string& folder, std::string& world) {
    world.clear();
    rec::RecordReader f;
    if (!f.openIfPresent(("CAMPAIGN\\" + folder + "\\WORLD.DAT").c_str(), 0)) return true;
    return readWorldName(f, world);
}

// Works in two passes: the search collects folder names and is closed, then each folder's files
// are read. No campaign file is thus opened while the search is still running. A line out of range
// gives an empty list.
std::vector<CampaignChoiceLine> listFor(const std::vector<WorldLine>& worlds, int worldLine,
                                        std::vector<std::string>* refused) {
    std::vector<CampaignChoiceLine> out;
    if (worldLine < 0 || worldLine >= int(worlds.size())) return out;
    // A campaign without WORLD.DAT belongs to the default world, whichever
    // of its lines (its text, or a world file of its name) is selected.
    const WorldLine& line = worlds[size_t(worldLine)];
    const std::string defaultName = worlds[0].text;
    const bool defaultLine = worldLine == 0 || sameText(line.text, defaultName) || sameText(line.id, defaultName);
    std::vector<std::string> folders;
    for (const char* f = xFindFirstDeep("CAMPAIGN", "CAMP*.DAT"); f; f = xFindNextDeep()) {
        std::string folder = folderOfFound(f, xGetFoundDir());
        if (!folder.empty()) folders.push_back(folder);
    }
    xFindCloseDeep();
    for (const std::string& folder : folders) {
        CampaignFile file;
        // An unreadable CAMPAIGN.DAT drops the campaign silently; only a bad WORLD.DAT adds to
        // `refused`.
        if (!readCampaignFileOf(folder, file)) continue;
        std::string world;
        if (!campaignWorld(folder, world)) {
            // Which world it belongs to is unknown: it is left out, and the
            // player is told why.
            xLog(0, "campaign %s left out: %s\n", folder.c_str(), loadErrorText());
            if (refused) refused->push_back(loadErrorText());
            continue;
        }
        // An empty name means there was no WORLD.DAT, since a file too short for a name was
        // already left out above.
        const bool matches = world.empty() ? defaultLine : worldNamed(world, worlds[size_t(worldLine)].text);
        if (matches) out.push_back({folder, file.title});
    }
    return out;
}

// The list's line number indexes gPick.campaigns directly; no selection (a negative line) empties
// the chosen folder.
void updateChosen() {
    const int line = xGetListSel(kCampaignList);
    gPick.chosen = line >= 0 && line < int(gPick.campaigns.size()) ? gPick.campaigns[size_t(line)].folder : "";
}

// State 0 enables a control and 2 disables it, so Choose is available only while a campaign line
// is selected.
void pickRefresh(xcScreen*) {
    xSetCtrlState(kChoose, xGetListSel(kCampaignList) >= 0 ? 0 : 2);
    for (int32_t id : {int32_t(kClose), int32_t(kWorldList), int32_t(kCampaignList), int32_t(kEasy), kEasy + 1, kEasy + 2}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// Rebuilds the campaigns for gPick.world. The chosen folder is read again after the refill, so it
// can't keep naming a campaign of the previous world, and the picture is invalidated because it
// depends on that folder.
void fillCampaigns() {
    xClearList(kCampaignList);
    gPick.refused.clear();
    gPick.campaigns = listFor(gPick.worlds, gPick.world, &gPick.refused);
    for (const CampaignChoiceLine& l : gPick.campaigns) xAddListLine(kCampaignList, l.title.c_str());
    updateChosen();
    xInvalidateCtrl(kPicture);
}

// The loop does not stop at a match, so the last line that names the default world is the one
// selected. Without a match gPick.world stays -1 and the campaign list comes out empty.
void fillPicker() {
    gPick.worlds = readWorldLines();
    xClearList(kWorldList);
    gPick.world = -1;
    for (size_t i = 0; i < gPick.worlds.size(); ++i) {
        const WorldLine& w = gPick.worlds[i];
        xAddListLine(kWorldList, w.text.c_str());
        const std::string& key = i == 0 ? w.text : w.id;
        if (sameText(key, kDefaultWorld) || sameText(w.text, kDefaultWorld)) gPick.world = int(i);
    }
    if (gPick.world >= 0) xSetListSel(kWorldList, gPick.world);
    // The clamp keeps the id inside the three radios: difficulty 1 turns on radio 14.
    xSetRadioOn(kEasy + std::clamp<int>(gCampaignDifficulty, 0, 2));
    fillCampaigns();
}

// Shared by the Choose button and a double click. With nothing selected, or a folder
// setCampaignName refuses, the popup stays open. It is closed before the campaign starts, so the
// campaign's own screens don't open on top of it.
void choose() {
    updateChosen();
    if (gPick.chosen.empty() || !setCampaignName(gPick.chosen.c_str())) return;
    xScreenStack.xClosePopup();
    openCampaignScreen(kCampaignStart);
}

uint16_t pickEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kChoose) choose();
            else if (ev->id == kClose) xScreenStack.xClosePopup();
            return 0;
        case xEV_RADIO_CHOSEN:
            // The difficulty is stored at once, so leaving with Close keeps the last radio picked.
            if (ev->id >= kEasy && ev->id <= kEasy + 2) gCampaignDifficulty = uint8_t(ev->id - kEasy);
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kWorldList) {
                gPick.world = xGetListSel(kWorldList);
                fillCampaigns();
            } else if (ev->id == kCampaignList) {
                updateChosen();
                xInvalidateCtrl(kPicture);
            }
            pickRefresh(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kCampaignList) choose();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void pickNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

// The selected campaign's picture (128 x 160, framed), else PICTS\SCENARIO.
void drawPicture(int32_t, int32_t x, int32_t y, int32_t) {
    // The frame leaves equal margins around a 128 x 160 picture: (142 - 128) / 2 = 7 and (172 -
    // 160) / 2 = 6, the offsets used in the blit.
    xFillRect(x, y, 142, 172, 10);
    xDrawBevel(x, y, 142, 172, 33, 37);
    const std::string name = gPick.chosen.empty() ? "PICTS\\SCENARIO" : "CAMPAIGN\\" + gPick.chosen + "\\CAMPAIGN";
    xcBmap picture;
    picture.xSet(0, name.c_str(), 0, 0, 0, 0, 0);
    // The picture is loaded and unloaded at every draw. Larger ones are cropped to 128 x 160, and
    // one that fails to load leaves the filled frame empty.
    if (!picture.xIsBlank() && picture.xLoad() == 0) {
        xBlitScr(&picture, 0, 0, std::min<int32_t>(picture.width, 128), std::min<int32_t>(picture.height, 160), x + 7,
                 y + 6);
        picture.xUnload();
    }
}

}  // namespace

// Reads the world lines afresh and leaves gPick alone, so it works without the popup.
std::vector<CampaignChoiceLine> listCampaignsForWorld(int worldLine, std::vector<std::string>* refused) {
    return listFor(readWorldLines(), worldLine, refused);
}

int openCampaignPickerScreen() {
    // These resets come before the opening, so they hold even when the popup fails to open. The
    // lists are filled only afterwards, because filling them works on the popup's controls.
    gPick = PickerState{};
    gCampaignDifficulty = 1;
    g.randomScenario = 0;
    uint16_t r = xScreenStack.xOpenPopup(kCampaignPickerDialog, pickEvent, pickRefresh, screenCursor, pickNotify,
                                         drawPicture, -1, -1, -1, 0);
    if (r != 0) return r;
    fillPicker();
    pickRefresh(nullptr);
    // A campaign with a damaged file is not listed; the first one's fault
    // is shown once, as the dialog opens.
    if (!gPick.refused.empty())
        openNoticeScreen(xTextTable.xGetText(kTextPickerNotice, 0), gPick.refused.front().c_str());
    return 0;
}

// Refers to live state: the text changes with the selection and is emptied at the next opening.
const std::string& chosenCampaignFolder() { return gPick.chosen; }
