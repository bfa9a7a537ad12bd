/*
 * Lets a player pick a world, then one of its scenarios, and sends the pick as a message. Opening
 * clears gSelect, opens the popup and fills both lists; selecting a world line rebuilds the
 * scenario list, and selecting a scenario redraws the summary. The rows of the two list controls
 * and the vectors in gSelect run in step, so a control's selected line is used directly as an
 * index. The same listing code serves callers outside the dialog, which pass a world line by
 * number.
 */
#include "game/frontend/scenario_select.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/machine_context.h"
#include "game/state/scenario_header.h"

namespace {

enum : int32_t {
    kScenarioList = 1,
    kWorldList = 2,
    kSummaryPanel = 3,
    kChoose = 7,
    kCancel = 8,
};
constexpr int kTextDefaultWorld = 4, kTextRandomCompare = 5, kTextRandomLine = 7;
constexpr int kTextSides = 341, kTextCities = 342, kTextRuins = 343, kTextMapSize = 344;
constexpr int kRandomLine = 1;
// The rule under the summary's title, from the picture's left edge.
constexpr int kRuleLeft = 12, kRuleRight = 116;

struct WorldLine {
    std::string text;  // shown, and compared with a scenario's WORLD.DAT
    std::string id;    // a world file's identifier (preselection)
};

// world is the selected index into worlds, -1 for none; chosen is the folder last taken from a
// selected scenario row. Both vectors must be refilled together with their list controls.
struct SelectState {
    std::vector<WorldLine> worlds;
    std::vector<ScenarioChoiceLine> scenarios;  // each line keeps its folder
    int world = -1;
    std::string chosen;
} gSelect;

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::vector<WorldLine> readWorldLines() {
    std::vector<WorldLine> out;
    out.push_back({xTextTable.xGetText(kTextDefaultWorld, 0), ""});
    out.push_back({xTextTable.xGetText(kTextRandomLine, 0), ""});
    for (const WorldFileLine& w : otherWorldFiles(out[0].text)) out.push_back({w.text, w.id});
    return out;
}

// The folder of a SCENARIO.DAT the nested search found directly in
// <root>\<folder>\; empty for a file elsewhere or of another name.
std::string folderOfFound(const std::string& root, const char* file, const char* dir) {
    if (!file || strcasecmp(file, "SCENARIO.DAT") != 0) return {};
    std::string d = dir ? dir : "";
    if (d.size() <= root.size() + 1 || strncasecmp(d.c_str(), root.c_str(), root.size()) != 0) return {};
    std::string folder = d.substr(root.size() + 1);
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.find('\\') != std::string::npos || folder.find('/') != std::string::npos) return {};
    return folder;
}

// Collects the folders first and filters them afterwards. A world line out of range, such as -1
// for no selection, gives an empty list.
std::vector<ScenarioChoiceLine> listFor(const std::vector<WorldLine>& worlds, int worldLine, int players) {
    std::vector<ScenarioChoiceLine> out;
    if (worldLine < 0 || worldLine >= int(worlds.size())) return out;
    const bool random = worldLine == kRandomLine;
    const std::string root = random ? "RANDSCEN" : "SCENARIO";
    const std::string compared = worldLine == 0 ? xTextTable.xGetText(kTextDefaultWorld, 0)
                                 : random      ? xTextTable.xGetText(kTextRandomCompare, 0)
                                               : worlds[size_t(worldLine)].text;
    std::vector<std::string> folders;
    // The pattern also matches names other than SCENARIO.DAT, which folderOfFound drops. The
    // search calls take no handle, so the folders are gathered and the search closed before the
    // summaries are read.
    for (const char* f = xFindFirstDeep(root.c_str(), "SCEN*.DAT"); f; f = xFindNextDeep()) {
        std::string folder = folderOfFound(root, f, xGetFoundDir());
        if (!folder.empty() && scenarioNameAcceptable(folder.c_str())) folders.push_back(folder);
    }
    xFindCloseDeep();
    for (const std::string& folder : folders) {
        ScenarioSummary s;
        // A scenario with 3 sides is left out for 4 players and kept for 3; one whose summary
        // cannot be read is left out too.
        if (!readScenarioSummary(folder.c_str(), random, s) || s.sides < players) continue;
        if (!random) {
            std::string world = readScenarioWorld(folder.c_str(), false);
            bool matches = world.empty() ? worldLine == 0 : worldNamed(world, compared);
            if (!matches) continue;
        }
        out.push_back({folder, s.name});
    }
    return out;
}

// Random scenarios can be looked through with two or more players, but both the Choose button and
// choose() hold them back.
bool randomLineInNetworkGame() { return gSelect.world == kRandomLine && playerCount() >= 2; }

void updateChosen() {
    int line = xGetListSel(kScenarioList);
    if (line >= 0 && line < int(gSelect.scenarios.size())) gSelect.chosen = gSelect.scenarios[size_t(line)].folder;
}

void selectRefresh(xcScreen*) {
    const bool ready = gSelect.world >= 0 && xGetListSel(kScenarioList) >= 0 && !randomLineInNetworkGame();
    xSetCtrlState(kChoose, ready ? 0 : 2);
    xSetCtrlState(kCancel, 0);
    xSetCtrlState(kWorldList, 0);
    xSetCtrlState(kScenarioList, 0);
    xScreenStack.xRedrawDirty();
}

void fillScenarios() {
    xClearList(kScenarioList);
    // A count below 1 is taken as 1, so a scenario needs at least one side to be listed. The
    // vector is replaced and the control refilled in the same order, keeping row n equal to
    // scenarios[n].
    gSelect.scenarios = listFor(gSelect.worlds, gSelect.world, playerCount() < 1 ? 1 : playerCount());
    for (const ScenarioChoiceLine& l : gSelect.scenarios) xAddListLine(kScenarioList, l.name.c_str());
    xInvalidateCtrl(kSummaryPanel);
}

void fillSelect(bool rebuildWorlds) {
    if (rebuildWorlds) {
        gSelect.worlds = readWorldLines();
        xClearList(kWorldList);
        gSelect.world = -1;
        for (size_t i = 0; i < gSelect.worlds.size(); ++i) {
            const WorldLine& w = gSelect.worlds[i];
            xAddListLine(kWorldList, w.text.c_str());
            // The two fixed lines have no identifier and are matched by their text, world files by
            // identifier. When nothing matches, world stays -1, the scenario list is empty and
            // Choose stays disabled.
            const std::string& key = i < 2 ? w.text : w.id;
            if (sameText(key, kDefaultWorld)) gSelect.world = int(i);
        }
        if (gSelect.world >= 0) xSetListSel(kWorldList, gSelect.world);
    }
    fillScenarios();
}

void choose() {
    updateChosen();
    // Checked again here because a double click on a scenario comes straight in, past the disabled
    // button.
    if (gSelect.chosen.empty() || randomLineInNetworkGame()) return;
    sendChooseScenario(gSelect.world == kRandomLine ? 1 : 0, gSelect.chosen.c_str());
}

uint16_t selectEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kChoose && xGetListSel(kScenarioList) >= 0) choose();
            else if (ev->id == kCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_SELECTED:
            if (ev->id == kWorldList) {
                gSelect.world = xGetListSel(kWorldList);
                fillScenarios();
            } else if (ev->id == kScenarioList) {
                updateChosen();
                xInvalidateCtrl(kSummaryPanel);
            }
            selectRefresh(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kScenarioList) choose();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void selectNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

// The summary panel: the picture PICTS\SCENARIO in a frame with the selected scenario's name, sides,
// cities, ruins and map size; empty while nothing is selected.
void drawSummary(int32_t, int32_t x, int32_t y, int32_t) {
    // The 128-pixel picture sits 7 pixels in on both sides: 7 + 128 + 7 = 142. A larger picture is
    // cut to 128 by 160, and when it cannot be loaded the text is still drawn.
    xFillRect(x, y, 142, 172, 10);
    xDrawBevel(x, y, 142, 172, 33, 37);
    xcBmap picture;
    picture.xSet(0, "PICTS\\SCENARIO", 0, 0, 0, 0, 0);
    if (!picture.xIsBlank() && picture.xLoad() == 0) {
        xBlitScr(&picture, 0, 0, std::min<int32_t>(picture.width, 128), std::min<int32_t>(picture.height, 160), x + 7,
                 y + 4);
        picture.xUnload();
    }
    const int line = xGetListSel(kScenarioList);
    if (line < 0 || line >= int(gSelect.scenarios.size())) return;
    ScenarioSummary s;
    const ScenarioChoiceLine& l = gSelect.scenarios[size_t(line)];
    // The summary is read again at each draw; if that fails, the panel keeps just its frame and
    // picture.
    if (!readScenarioSummary(l.folder.c_str(), gSelect.world == kRandomLine, s)) return;
    const int ox = x + 7, oy = y + 4;
    // The name stays over the rule under it, 12 pixels in from each side
    // of the 128-pixel picture.
    xSetFont(1, 144, 10, 10, 0);
    // 104 pixels, 116 - 12, are left for the name; its centre, 64, is also the middle of the rule.
    xDrawTextCentred(ox + 64, oy + 13, xFitTextToWidth(s.name, 1, kRuleRight - kRuleLeft).c_str());
    xDrawLine(ox + kRuleLeft, oy + 32, ox + kRuleRight, oy + 32, 144);
    xSetFont(3, 35, 10, 10, 0);
    const struct {
        int text, value, y;
    } rows[] = {{kTextSides, s.sides, 43}, {kTextCities, s.cities, 63}, {kTextRuins, s.ruins, 83}};
    for (const auto& r : rows) {
        // Labels end at 74 and numbers begin at 82, so the column gap stays 8 pixels whatever the
        // text lengths.
        xDrawTextRight(ox + 74, oy + r.y, xTextTable.xGetText(r.text, 0));
        xDrawText(ox + 82, oy + r.y, std::to_string(r.value).c_str());
    }
    xDrawTextCentred(ox + 64, oy + 108, xTextTable.xGetText(kTextMapSize, 0));
    const std::string size = std::to_string(s.width) + " x " + std::to_string(s.height);
    xDrawTextCentred(ox + 64, oy + 126, size.c_str());
}

}  // namespace

std::vector<WorldFileLine> otherWorldFiles(const std::string& defaultText) {
    // A world file of the default world (the kit ships one for the
    // editor's world page) is the first line already: listed again it would
    // show the world twice, and as the line preselected it would miss the
    // scenarios and campaigns without WORLD.DAT, which belong to the default
    // world.
    std::vector<WorldFileLine> out;
    for (const WorldFile& f : readWorldFiles()) {
        const WorldHeader& h = f.header;
        const std::string id = rec::nameOf(h.id), text = rec::nameOf(h.displayName);
        if (sameText(id, kDefaultWorld) || sameText(id, defaultText) || sameText(text, defaultText)) continue;
        out.push_back({text, id});
    }
    return out;
}

std::vector<std::string> worldLineTexts() {
    std::vector<std::string> out;
    for (const WorldLine& w : readWorldLines()) out.push_back(w.text);
    return out;
}

std::vector<ScenarioChoiceLine> listScenariosForWorld(int worldLine, int players) {
    return listFor(readWorldLines(), worldLine, players);
}

int openScenarioSelectScreen() {
    // Cleared before the popup opens, so nothing from an earlier visit is drawn or returned by
    // chosenScenarioFolder, even when opening fails. The lists are filled once the popup is open.
    gSelect = SelectState{};
    uint16_t r = xScreenStack.xOpenPopup(kScenarioSelectDialog, selectEvent, selectRefresh, screenCursor,
                                         selectNotify, drawSummary, -1, -1, -1, 0);
    if (r != 0) return r;
    fillSelect(true);
    selectRefresh(nullptr);
    return 0;
}

const std::string& chosenScenarioFolder() { return gSelect.chosen; }
