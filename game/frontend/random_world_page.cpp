/*
 * Shows the random world's settings and turns the host's input into messages. A control changes no
 * setting itself: it sends a message, whose handler stores the value and calls back to refresh the
 * page from the record. A refresh has two steps, filling the controls with values and then
 * enabling them and redrawing. Other players see the same page with its controls disabled, except
 * chat. A small dialog for the side set follows the same path. What the host has typed is the one
 * thing kept here, so that a refresh does not overwrite it.
 */
#include "game/frontend/random_world_page.h"

#include <cstdio>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/random_world.h"
#include "game/frontend/remove_player.h"
#include "game/rules/message_senders.h"
#include "game/screens/army_screens.h"
#include "game/screens/chat.h"
#include "game/screens/notice.h"
#include "game/screens/progress.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/machine_context.h"
#include "game/state/random_world_settings.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

// These numbers must match the controls of the page resource. The sizes, count labels and sliders
// are reached as first number plus index, so each group has to stay consecutive.
enum : int32_t {
    kNameEntry = 3,
    kSeedEntry = 5,
    kGenerate = 6,
    kBack = 7,
    kFirstSizeRadio = 9,  // 9..14: sizes 0..5
    kCitiesLabel = 19,    // 19..22: cities, ruins, sites, layout
    kCitiesSlider = 23,   // 23..26: the same
    kPercentLabel = 28,
    kProgressBar = 29,
    kPreviewCheck = 30,
    kNewSeed = 31,
    kChat = 32,
    kHiddenCheck = 33,
    kKindLabel = 34,
    kKindButton = 35,
    kReliefLabel = 36,
    kRiverLabel = 37,
    kForestLabel = 38,
    kReliefButton = 39,
    kRiverButton = 40,
    kForestButton = 41,
    kSlotsButton = 42,
    kSideSetLabel = 44,
    kSideSetButton = 45,
    kModeLabel = 47,
    kModeButton = 48,
};
// The dialog numbers its own controls, and they overlap the page's: 3 is Cancel here and the name
// entry there. Each event function may therefore use only its own set.
enum : int32_t { kDialogOk = 2, kDialogCancel = 3, kSideSetList = 4 };
constexpr int kTextRandom = 5, kTextRelief = 266, kTextForests = 267, kTextRivers = 268, kTextAmounts = 269,
              kTextKind = 270, kTextKinds = 271, kTextSideSets = 273, kTextModes = 274;

// What the host has typed into an entry since the entry was last set from
// the record: while it types, the record's value coming back (perhaps of an
// earlier keystroke) must not overwrite the entry under its fingers.
struct PageState {
    bool nameTyped = false;
    bool seedTyped = false;
} gPage;

RandomWorldState& state() { return randomWorldState(); }
const RandomWorldSettings& record() { return state().settings; }
bool isHost() { return ownPlayer() == 0; }
bool networked() { return playerCount() > 1; }

const char* text(int id, int variant) { return xTextTable.xGetText(id, variant); }

// Why Generate does not go on with the typed name.
constexpr const char* kRefusedNameText =
    "The world's name is its folder's name: it may not end in a dot or a space, "
    "nor hold \\, /, : or two dots in a row. Change the name to generate the world.";

// The name as typed (an empty text when the entry holds none).
std::string typedName() {
    // Zeroed, so an entry that yields nothing reads as an empty name; the extra byte holds the
    // terminator.
    char buffer[kRandomWorldNameRoom + 1] = {};
    xGetEntryText(kNameEntry, buffer, sizeof buffer);
    return buffer;
}

// Hidden settings show a question mark in place of the amount. An amount out of range is shown as
// the first one, so the text lookup stays within its variants.
std::string amountText(int label, int amount) {
    if (state().hidden) return formatTextName(text(label, 0), "?");
    const int a = amount >= 0 && amount < kRandomAmounts ? amount : 0;
    return formatTextName(text(label, 0), text(kTextAmounts, a));
}

// Copies the record into the controls but redraws nothing itself: the callers follow it with
// pageRefresh, which does.
void fillPage() {
    const RandomWorldSettings& s = record();
    const RandomWorldState& st = state();
    const RandomSizeRanges& r = randomSizeRanges(s.size);
    const RandomTerrainSet& set = randomTerrainSet(s.terrainSet);
    xSetRadioOn(kFirstSizeRadio + (s.size >= 0 && s.size < kRandomSizes ? s.size : 0));
    // The name flag stays set until the page is opened again, so once the host has typed, the
    // entry is left alone. Other players' entries follow the record at every refresh.
    if (!isHost() || !gPage.nameTyped) xSetEntryText(kNameEntry, rec::nameOf(s.name).c_str());
    // Stars replace the seed, and the typed flag is dropped so that the record's number shows
    // again when the settings are no longer hidden.
    if (st.hidden) {
        xSetEntryText(kSeedEntry, "****");
        gPage.seedTyped = false;
    } else if (!isHost() || !gPage.seedTyped) {
        xSetEntryText(kSeedEntry, std::to_string(s.seed).c_str());
    }
    // Both arrays follow the order of the labels and sliders: cities, ruins, sites, layout.
    const int counts[4] = {s.cities, s.ruins, s.sites, s.layout};
    const RandomCountRange ranges[4] = {r.cities, r.ruins, r.sites, r.layout};
    for (int i = 0; i < 4; ++i) {
        std::string shown = std::to_string(counts[i]);
        if (st.hidden) shown = "?";
        else if (i == 3 && !set.layouts) shown = "-";
        xSetCtrlText(kCitiesLabel + i, shown.c_str());
        // A slider counts from the low end of its range: with a low of 10, a count of 25 sits at
        // position 15. One already in place is not touched, and while the settings are hidden none
        // is moved, as its position would give the count away.
        if (!st.hidden && xGetSliderPos(kCitiesSlider + i) != counts[i] - ranges[i].low)
            xSetSliderPos(kCitiesSlider + i, counts[i] - ranges[i].low);
    }
    xSetCtrlCheck(kPreviewCheck, s.preview ? 1 : 0);
    xSetCtrlCheck(kHiddenCheck, st.hidden ? 1 : 0);
    const int kind = s.kind >= 0 && s.kind < kRandomKinds ? s.kind : 0;
    xSetCtrlText(kKindLabel, formatTextName(text(kTextKind, 0), text(kTextKinds, kind)).c_str());
    xSetCtrlText(kReliefLabel, amountText(kTextRelief, s.reliefAmount).c_str());
    xSetCtrlText(kRiverLabel, amountText(kTextRivers, s.riverAmount).c_str());
    xSetCtrlText(kForestLabel, amountText(kTextForests, s.forestAmount).c_str());
    // -1, or a value out of range, shows as the random text.
    const int choice = st.sideChoice;
    xSetCtrlText(kSideSetLabel, choice < 0 || choice >= kRandomSideSets ? text(kTextRandom, 0)
                                                                        : text(kTextSideSets, choice));
    xSetCtrlText(kModeLabel, text(kTextModes, s.mode >= 0 && s.mode < kRandomModes ? s.mode : 0));
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d %%", int(s.progress));
    xSetCtrlText(kPercentLabel, percent);
    // The bar has no value to set; marking it makes the next redraw call pageDraw, which reads the
    // record.
    xMarkCtrlDirty(kProgressBar);
}

void setEnabled(int32_t id, bool on) { xSetCtrlState(id, on ? 0 : 2); }
// Sliders are switched by their own pair of calls, not through the control state.
void setSliderEnabled(int32_t id, bool on) {
    if (on) xEnableSlider(id);
    else xDisableSlider(id);
}

// The kinds whose four slots can be edited; for others the slots button is disabled, and pageEvent
// tests the same list before opening the editor.
bool kindUsesSlots(int kind) { return kind == 2 || kind == 5 || kind == 6 || kind == 8 || kind == 9; }

// Decides which controls take input. It is handed to the engine as the refresh callback and also
// called here with nullptr, so its argument must stay unused.
void pageRefresh(xcScreen*) {
    const RandomWorldState& st = state();
    // The first condition is for the host while no generator runs; the second adds that the
    // settings are not hidden, and covers the controls that would reveal or change a hidden value.
    const bool live = isHost() && !st.generating;
    const bool shown = live && !st.hidden;
    // A name the generator would refuse does not reach the record; Generate
    // then says why instead of generating under the record's older name.
    setEnabled(kGenerate, live && !typedName().empty());
    setEnabled(kBack, live);
    setEnabled(kNewSeed, live);
    setEnabled(kKindButton, live);
    setEnabled(kSlotsButton, live && kindUsesSlots(record().kind));
    setEnabled(kSideSetButton, live);
    setEnabled(kModeButton, live);
    for (int32_t id : {kReliefButton, kRiverButton, kForestButton}) setEnabled(id, shown);
    for (int i = 0; i < kRandomSizes; ++i) setEnabled(kFirstSizeRadio + i, live);
    setEnabled(kNameEntry, live);
    // A hidden seed is not typed over: it shows as stars.
    setEnabled(kSeedEntry, shown);
    setEnabled(kPreviewCheck, live);
    setEnabled(kHiddenCheck, live);
    for (int i = 0; i < 4; ++i) setSliderEnabled(kCitiesSlider + i, shown);
    // Chat is open to all players of a network game, so it does not depend on being host.
    setEnabled(kChat, networked() && !st.generating);
    xScreenStack.xRedrawDirty();
}

// Each press asks for the next amount and wraps from the last to 0. The step is counted from the
// record, so the label changes only when the message has been handled.
void sendAmount(int id) {
    const RandomWorldSettings& s = record();
    if (id == kReliefButton) sendSetRandomWorldAmount1((s.reliefAmount + 1) % kRandomAmounts);
    else if (id == kRiverButton) sendSetRandomWorldAmount2((s.riverAmount + 1) % kRandomAmounts);
    else sendSetRandomWorldAmount3((s.forestAmount + 1) % kRandomAmounts);
}

void sendNewSeed() {
    // Only the host draws it: its own generator, not the shared dice.
    gPage.seedTyped = false;
    // The typed flag has to be cleared before this is sent: the refresh that follows the message
    // would otherwise leave the old number in the entry.
    sendSetRandomWorldSeed(localRoll(1, kRandomSeedMax, 0));
}

void sendSliderCount(int32_t id) {
    // Undoes the offset used when the sliders are placed: with a low of 10, position 15 sends 25.
    const RandomSizeRanges& r = randomSizeRanges(record().size);
    const int value = xGetSliderPos(id);
    switch (id - kCitiesSlider) {
        case 0: sendSetRandomWorldCities(r.cities.low + value); break;
        case 1: sendSetRandomWorldRuins(r.ruins.low + value); break;
        case 2: sendSetRandomWorldSites(r.sites.low + value); break;
        default: sendSetRandomWorldFourthCount(r.layout.low + value); break;
    }
}

void onTextChanged(const xcEvent& ev) {
    if (ev.id == kNameEntry) {
        // Set even for a name that will not be sent, so a refresh does not replace half-typed text
        // with the record's older name.
        gPage.nameTyped = true;
        const std::string name = typedName();
        if (randomWorldNameAcceptable(name.c_str())) sendSetRandomWorldName(name.c_str());
        // Needed even when nothing was sent, since Generate is disabled while the entry is empty.
        pageRefresh(nullptr);
    } else if (ev.id == kSeedEntry && !state().hidden) {
        // Room for seven characters and the terminator.
        char buffer[8] = {};
        int seed = 0;
        xGetEntryText(kSeedEntry, buffer, sizeof buffer);
        gPage.seedTyped = true;
        // Only a number from 1 to the highest seed is sent. An empty entry or a 0 sends nothing,
        // and the record keeps its last seed while the typed text stays. Reading stops at the
        // first character that is not a digit, so 12x sends 12.
        if (std::sscanf(buffer, "%d", &seed) == 1 && seed >= 1 && seed <= kRandomSeedMax)
            sendSetRandomWorldSeed(seed);
    }
}

uint16_t pageEvent(xcEvent* ev) {
    const int32_t id = ev->id;
    // Tested again here and not left to the disabled controls alone, as these messages change the
    // settings for all players.
    const bool live = isHost() && !state().generating;
    switch (ev->type) {
        case xEV_ACTIVATED:
            // Handled before the host test, because the other players may chat too.
            if (id == kChat) {
                if (networked()) openLobbyChatScreen();
                return 0;
            }
            if (!live) return 0;
            if (id == kGenerate) {
                // Tests the text in the entry and not the record: after a refused name the record
                // still holds the last accepted one, and the world would be generated under that.
                if (randomWorldNameAcceptable(typedName().c_str())) sendGenerateRandomWorld();
                else openNoticeScreen("", kRefusedNameText);
            } else if (id == kBack) {
                sendCloseRandomWorld();
            } else if (id == kNewSeed) {
                sendNewSeed();
            } else if (id == kKindButton) {
                sendSetRandomWorldKind((record().kind + 1) % kRandomKinds);
            } else if (id == kReliefButton || id == kRiverButton || id == kForestButton) {
                if (!state().hidden) sendAmount(id);
            } else if (id == kSlotsButton) {
                const RandomWorldSettings& s = record();
                if (kindUsesSlots(s.kind)) openArmyEventScreen(s.kind, {s.slots[0], s.slots[1], s.slots[2], s.slots[3]});
            } else if (id == kSideSetButton) {
                openSideSetDialog();
            } else if (id == kModeButton) {
                sendSetRandomWorldMode((record().mode + 1) % kRandomModes);
            }
            return 0;
        case xEV_TEXT_CHANGED:
            if (live) onTextChanged(*ev);
            return 0;
        case xEV_SLIDER:
            if (live && !state().hidden && id >= kCitiesSlider && id < kCitiesSlider + 4) sendSliderCount(id);
            return 0;
        case xEV_CHECK_TOGGLED:
            if (!live) return 0;
            if (id == kPreviewCheck) {
                sendSetRandomWorldFlag(xGetCtrlCheck(kPreviewCheck) ? 1 : 0);
            } else if (id == kHiddenCheck) {
                // Hiding draws a new seed and new counts, so the host does not know them from what
                // the page showed before. Showing the settings again draws nothing and reveals the
                // current values.
                const bool on = xGetCtrlCheck(kHiddenCheck) != 0;
                sendSetRandomWorldHidden(on ? 1 : 0);
                if (on) {
                    sendNewSeed();
                    sendHiddenRandomCounts(record().size);
                }
            }
            return 0;
        case xEV_RADIO_CHOSEN:
            if (live && id >= kFirstSizeRadio && id < kFirstSizeRadio + kRandomSizes) {
                // The radio buttons follow the order of the sizes: control 11 is size 2.
                const int size = id - kFirstSizeRadio;
                sendSetRandomWorldSize(size);
                // The new size's range: its message may not have come back yet.
                if (state().hidden) sendHiddenRandomCounts(size);
            }
            return 0;
        case xEV_KEY:
            if (id == 19) xSaveScreenShot();
            else if (id == 24 && !networked()) xTavr.xMinimize();
            else if (id == kRemovePlayerKey) openRemovePlayerScreen();
            return 0;
        case xEV_HELP:
            showControlHelp(*ev);
            return 0;
        default:
            return 0;
    }
}

void pageDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    // The bar is the only control the page paints itself.
    if (id == kProgressBar) drawProgressBar(record().progress, x, y);
}

// While another screen covers the page, refreshRandomWorldPage does nothing and messages change
// only the record. The page therefore catches up with it when it is uncovered.
void pageNotify(int32_t code) {
    if (code == xNOTIFY_UNCOVERED && randomWorldPageOnTop()) {
        fillPage();
        pageRefresh(nullptr);
    }
}

// ---- The side-set dialog.

void dialogRefresh(xcScreen*) {
    // OK needs a selected line; Cancel can be used at any time.
    setEnabled(kDialogOk, xGetListSel(kSideSetList) >= 0);
    setEnabled(kDialogCancel, true);
    xScreenStack.xRedrawDirty();
}

void takeSideSet() {
    // Read before the popup closes, since the list goes with it.
    const int line = xGetListSel(kSideSetList);
    if (line < 0) return;
    xScreenStack.xClosePopup();
    if (isHost()) sendSetRandomWorldChoice(line - 1);
}

uint16_t dialogEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kDialogOk) takeSideSet();
            else if (ev->id == kDialogCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_SELECTED:
            // A new selection may be the first one, and OK has to be enabled for it.
            dialogRefresh(nullptr);
            return 0;
        case xEV_LINE_ACTIVATED:
            // Activating a line does the same as selecting it and pressing OK.
            if (ev->id == kSideSetList) takeSideSet();
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void dialogNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
}

}  // namespace

// The control calls take a number but no screen, so functions that message handlers may call at
// any time test this first; they could otherwise write to another screen's control of the same
// number.
bool randomWorldPageOnTop() { return xScreenStack.xGetScreenId() == kRandomWorldScreen; }

int openRandomWorldPage() {
    // Forgets what was typed on an earlier visit, so that the first fill puts the record's name
    // and seed into the entries.
    gPage = PageState{};
    // The offsets centre a page of 640 by 480: (800 - 640) / 2 is 80 and (600 - 480) / 2 is 60; at
    // 1024 by 768 they come to 192 and 144. At other widths no offset or backdrop is set.
    if (xTavr.width == 800) {
        xSetScreenOffset(80, 60);
        xSetScreenBackdrop(144, 800, 600);
    } else if (xTavr.width == 1024) {
        xSetScreenOffset(192, 144);
        xSetScreenBackdrop(145, 1024, 768);
    }
    const uint16_t r =
        xScreenStack.xOpenScreen(kRandomWorldPage, pageEvent, pageRefresh, screenCursor, pageNotify, pageDraw, -1);
    // Ends the placement before the result is looked at, so a page that failed to open does not
    // leave it in force.
    xEndPlacement();
    if (r != 0) {
        xLog(1, "random world: page 5 did not open (%d)\n", int(r));
        return r;
    }
    // The spans come first, because fillPage then sets positions within them.
    resetRandomWorldSliders();
    fillPage();
    pageRefresh(nullptr);
    xLog(0, "random world: page 5 opened\n");
    return 0;
}

// The message handlers' way to show a changed record; it does nothing when the page is not on top,
// so they can call it without a test.
void refreshRandomWorldPage() {
    if (!randomWorldPageOnTop()) return;
    fillPage();
    pageRefresh(nullptr);
}

void resetRandomWorldSliders() {
    if (!randomWorldPageOnTop()) return;
    const RandomSizeRanges& r = randomSizeRanges(record().size);
    const RandomCountRange ranges[4] = {r.cities, r.ruins, r.sites, r.layout};
    // Each slider starts at 0 whatever the range's low end: 10 to 40 becomes 0 to 30.
    for (int i = 0; i < 4; ++i) xSetSliderRange(kCitiesSlider + i, 0, ranges[i].high - ranges[i].low);
}

// Updates just the label and the bar and redraws at once, leaving the entries alone. The label
// shows the argument but the bar is drawn from the record, so the caller must store the value
// first, as msgRandomWorldProgress does.
void showRandomWorldProgress(int percent) {
    if (!randomWorldPageOnTop()) return;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d %%", percent);
    xSetCtrlText(kPercentLabel, shown);
    xMarkCtrlDirty(kProgressBar);
    xScreenStack.xRedrawDirty();
}

int openSideSetDialog() {
    const uint16_t r = xScreenStack.xOpenPopup(kSideSetDialog, dialogEvent, dialogRefresh, screenCursor, dialogNotify,
                                               nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xClearList(kSideSetList);
    xAddListLine(kSideSetList, text(kTextRandom, 0));
    for (int i = 0; i < kRandomSideSets; ++i) xAddListLine(kSideSetList, text(kTextSideSets, i));
    const int choice = state().sideChoice;
    xSetListSel(kSideSetList, (choice >= -1 && choice < kRandomSideSets ? choice : -1) + 1);
    // Called after the selection is set, because OK is enabled only for a selected line.
    dialogRefresh(nullptr);
    return 0;
}
