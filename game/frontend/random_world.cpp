/*
 * Applies the random world's setting messages to one shared record and runs the generator on it. A
 * message opens the page with default settings; the host then sends the record field by field,
 * followed by what its command line asked for. The setting handlers bring a value into range, or
 * refuse it, store it and redraw what shows it. Counts are held to the range of the size in the
 * record, so a size has to be handled before the counts meant for it. The generate message ends
 * the settings and leads to the game set-up screen.
 */
#include "game/frontend/random_world.h"

#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/gfx/anim_cursor.h"
#include "engine/system_cursor.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/game_options.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/random_world_page.h"
#include "game/frontend/setup_page.h"
#include "game/randscen/random_scenario.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/screens/army_screens.h"
#include "game/screens/screen_cursor.h"
#include "game/state/anim_cursor_table.h"
#include "game/state/command_line.h"
#include "game/state/machine_context.h"
#include "game/state/random_world_settings.h"
#include "game/state/record_io.h"

namespace {

constexpr int kDefaultNameText = 6;

// A reference into the shared state: what a handler writes through it is what the page shows and
// the generator gets.
RandomWorldSettings& record() { return randomWorldState().settings; }

// Compares as int and narrows last, so a large value cannot wrap round: held(70000, 0, 100) gives
// 100.
int16_t held(int v, int low, int high) { return int16_t(v < low ? low : v > high ? high : v); }

bool isHost() { return ownPlayer() == 0; }

// The whole record, one message per field.
void sendWholeRecord() {
    // A copy, so the values sent belong to one moment even if a handler changes the record while
    // they go out.
    const RandomWorldSettings s = record();
    sendSetRandomWorldName(rec::nameOf(s.name).c_str());
    sendSetRandomWorldSeed(s.seed);
    sendSetRandomWorldTerrain(s.terrainSet);
    // The size goes ahead of the counts: their handlers hold them to the range of the size then in
    // the record, and would cut them to the old one.
    sendSetRandomWorldSize(s.size);
    sendSetRandomWorldCities(s.cities);
    sendSetRandomWorldRuins(s.ruins);
    sendSetRandomWorldSites(s.sites);
    sendSetRandomWorldFourthCount(s.layout);
    sendSetRandomWorldFlag(s.preview);
    sendSetRandomWorldAmount1(s.reliefAmount);
    sendSetRandomWorldAmount2(s.riverAmount);
    sendSetRandomWorldAmount3(s.forestAmount);
    // The kind goes ahead of the slots: a change of kind presets all the slots and would overwrite
    // values that had arrived before it.
    sendSetRandomWorldKind(s.kind);
    for (int i = 0; i < 4; ++i) sendSetRandomWorldSlot(i, s.slots[i]);
}

// The command line's random world: its size first, then its counts or, for
// hidden settings, drawn ones; generated at once unless it asked to stop
// after the settings.
void applyCommandLine() {
    const CommandLineOptions& c = gCommandLine;
    if (!c.given || !c.autoRandomWorld) return;
    const int size = held(c.worldSize, 0, kRandomSizes - 1);
    sendSetRandomWorldSize(size);
    sendFlush();
    // The command line's counts (up to 99) are held to the size's range
    // here: the messages' own checks would drop them instead.
    const RandomSizeRanges& r = randomSizeRanges(size);
    // With hidden settings the command line's seed and counts are left out: the seed stays the one
    // rolled when the page opened, and the counts are drawn below.
    if (!c.worldHidden) {
        sendSetRandomWorldSeed(c.worldSeed);
        sendSetRandomWorldCities(held(c.worldCities, r.cities.low, r.cities.high));
        sendSetRandomWorldRuins(held(c.worldRuins, r.ruins.low, r.ruins.high));
        sendSetRandomWorldSites(held(c.worldSites, r.sites.low, r.sites.high));
        sendSetRandomWorldFourthCount(held(c.worldFourthCount, r.layout.low, r.layout.high));
        sendFlush();
    }
    sendSetRandomWorldFlag(c.worldFlag ? 1 : 0);
    sendSetRandomWorldHidden(c.worldHidden ? 1 : 0);
    if (c.worldHidden) sendHiddenRandomCounts();
    sendFlush();
    if (c.autoStart && !c.worldH) sendGenerateRandomWorld();
}

// Sets the busy shape on whichever cursor is in use; with neither the Windows cursors nor an
// animated one, nothing changes.
void showBusyCursor() {
    if (gWindowsCursors) setWindowsCursor(xCURSOR_BUSY);
    else if (xAnimCursor) xAnimCursor->xSetType(kCursorBusy);
}

}  // namespace

void sendHiddenRandomCounts() { sendHiddenRandomCounts(record().size); }

void sendHiddenRandomCounts(int size) {
    const RandomSizeRanges& r = randomSizeRanges(size);
    // Only the host draws these, on its own generator.
    auto upperHalf = [](const RandomCountRange& range) {
        // The lower n / 2 values are skipped. For 10 to 19, n is 10 and the roll is 1 to 5 plus
        // 14, giving 15 to 19. An odd count keeps its middle value: 10 to 14 gives 12 to 14. A
        // range of one value gives that value.
        const int n = range.high - range.low + 1;
        return localRoll(1, n - n / 2, range.low + n / 2 - 1);
    };
    sendSetRandomWorldCities(upperHalf(r.cities));
    sendSetRandomWorldRuins(upperHalf(r.ruins));
    sendSetRandomWorldSites(upperHalf(r.sites));
    // The layout is drawn from its whole range, not the upper half: a roll of 1 adds up to the low
    // end.
    sendSetRandomWorldFourthCount(localRoll(1, r.layout.high - r.layout.low + 1, r.layout.low - 1));
    // Two draws of 0 to 2 are added, so an amount runs from 0 to 4 and favours the middle: 2 comes
    // up in three of nine cases, 0 and 4 in one each.
    sendSetRandomWorldAmount1(localRoll(1, 3, -1) + localRoll(1, 3, -1));
    sendSetRandomWorldAmount2(localRoll(1, 3, -1) + localRoll(1, 3, -1));
    sendSetRandomWorldAmount3(localRoll(1, 3, -1) + localRoll(1, 3, -1));
}

void msgOpenRandomWorld() {
    RandomWorldState& st = randomWorldState();
    // Rolled before the host test, so each machine makes the same roll; a roll on the host alone
    // would put the shared dice out of step.
    st.settings = defaultRandomWorldSettings(int16_t(xRollDice(1, kRandomSeedMax, 0)));
    const char* name = xTextTable.xGetText(kDefaultNameText, 0);
    // The text table's name is taken only if it passes the folder-name test; otherwise the name
    // from the defaults stays.
    if (name && randomWorldNameAcceptable(name)) rec::setName(st.settings.name, name);
    st.generating = false;
    // Cleared here because the kind's handler returns early on an unchanged kind and would leave
    // an old flag standing.
    setRandomKindFlag(false);
    xLog(0, "random world: settings opened\n");
    openRandomWorldPage();
    // Everything above runs on each machine; the sending below is the host's alone, or the
    // settings would go out once per player.
    if (!isHost()) return;
    sendWholeRecord();
    applyCommandLine();
}

void msgCloseRandomWorld() { openMainMenuScreen(); }

void msgGenerateRandomWorld() {
    RandomWorldState& st = randomWorldState();
    // A name no folder can take generates nothing and keeps the page (the
    // set-up would find no world to start).
    if (!randomWorldNameAcceptable(rec::nameOf(st.settings.name).c_str())) {
        xLog(1, "random world: the name \"%s\" is refused; nothing is generated\n",
             rec::nameOf(st.settings.name).c_str());
        return;
    }
    // The terrain set supplies what the settings lack: whether layouts apply, and the two values
    // handed to the generator beside the record.
    const RandomTerrainSet& set = randomTerrainSet(st.settings.terrainSet);
    while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
    // A layout chosen under another terrain set may still be in the record; it is zeroed before
    // the generator reads it.
    if (!set.layouts) st.settings.layout = 0;
    // Set before the page is refreshed, so that its controls are disabled while the generator
    // runs.
    st.generating = true;
    if (randomWorldPageOnTop()) {
        showBusyCursor();
        refreshRandomWorldPage();
    }
    // The generator runs inside this call, and the flag is cleared as soon as it returns.
    const bool done = generateRandomScenario(st.settings, set.noTerrain, set.name);
    st.generating = false;
    refreshRandomWorldPage();
    xLog(0, "random world: %s %s\n", rec::nameOf(st.settings.name).c_str(), done ? "generated" : "not generated");
    // The set-up screen opens whether or not a world was made; a failure shows only in the log
    // line above.
    openGameSetupScreen();
}

// The page tests a name before sending it, and it is tested again here because the default name
// and the host's whole record arrive by this message too.
void msgSetRandomWorldName(const char* name) {
    if (!randomWorldNameAcceptable(name)) {
        xLog(1, "random world: a name that is not a plain folder name is refused\n");
        return;
    }
    rec::setName(record().name, name);
    refreshRandomWorldPage();
}

void msgSetRandomWorldSeed(int seed) {
    if (seed == record().seed) return;
    record().seed = int16_t(seed);
    refreshRandomWorldPage();
}

void msgSetRandomWorldTerrain(int index) {
    // An index out of range becomes set 0 instead of the nearest one.
    const int16_t set = int16_t(index >= 0 && index < kRandomTerrainSets ? index : 0);
    if (set == record().terrainSet) return;
    record().terrainSet = set;
    refreshRandomWorldPage();
}

void msgSetRandomWorldSize(int size) {
    RandomWorldSettings& s = record();
    // The size is stored first, since the counts are then brought into the range that belongs to
    // it.
    s.size = held(size, 0, kRandomSizes - 1);
    clampRandomCounts(s);
    // The sliders get their new spans before the refresh, which places them at count minus low and
    // needs the new span for that.
    resetRandomWorldSliders();
    refreshRandomWorldPage();
}

void msgSetRandomWorldCities(int value) {
    // The range is looked up on each call, so the same value can be held differently after a
    // change of size.
    const RandomCountRange& r = randomSizeRanges(record().size).cities;
    record().cities = held(value, r.low, r.high);
    refreshRandomWorldPage();
}
void msgSetRandomWorldRuins(int value) {
    const RandomCountRange& r = randomSizeRanges(record().size).ruins;
    record().ruins = held(value, r.low, r.high);
    refreshRandomWorldPage();
}
void msgSetRandomWorldSites(int value) {
    const RandomCountRange& r = randomSizeRanges(record().size).sites;
    record().sites = held(value, r.low, r.high);
    refreshRandomWorldPage();
}
void msgSetRandomWorldFourthCount(int value) {
    const RandomCountRange& r = randomSizeRanges(record().size).layout;
    // The size's range has the last word: a value of 9 first becomes 4 and is then held between
    // that range's ends.
    record().layout = held(held(value, 0, 4), r.low, r.high);
    refreshRandomWorldPage();
}

void msgRandomWorldProgress(int percent) {
    // Stored before it is shown, because the bar is drawn from the record and not from the
    // argument.
    record().progress = held(percent, 0, 100);
    showRandomWorldProgress(record().progress);
}

void msgSetRandomWorldFlag(int value) {
    record().preview = value ? 1 : 0;
    refreshRandomWorldPage();
}
void msgSetRandomWorldAmount1(int value) {
    record().reliefAmount = held(value, 0, kRandomAmounts - 1);
    refreshRandomWorldPage();
}
void msgSetRandomWorldAmount2(int value) {
    record().riverAmount = held(value, 0, kRandomAmounts - 1);
    refreshRandomWorldPage();
}
void msgSetRandomWorldAmount3(int value) {
    record().forestAmount = held(value, 0, kRandomAmounts - 1);
    refreshRandomWorldPage();
}

void msgSetRandomWorldKind(int kind) {
    RandomWorldSettings& s = record();
    kind = kind >= 0 && kind < kRandomKinds ? kind : 0;
    // The same kind again changes nothing, so slots the host has set survive; a real change
    // presets them anew.
    if (kind == s.kind) return;
    s.kind = int16_t(kind);
    setRandomKindFlag(kind != 0);
    presetRandomSlots(kind, s.slots);
    refreshRandomWorldPage();
}

void msgSetRandomWorldSlot(int slot, int value) {
    // A slot number outside 0 to 3 is dropped, as the record has no place for it; a bad value is
    // kept as -1, so 8 for slot 2 stores -1.
    if (slot < 0 || slot > 3) return;
    record().slots[slot] = int16_t(value >= -1 && value <= 7 ? value : -1);
    refreshArmyEventSlot(slot, record().slots[slot]);
}

void msgSetRandomWorldHidden(int value) {
    // Kept beside the settings and not in them, so a copy of the record does not carry it.
    randomWorldState().hidden = value != 0;
    refreshRandomWorldPage();
}

void msgSetRandomWorldChoice(int value) {
    // -1 stands for a random side set, the first line of the page's dialog; values out of range
    // fall back to it.
    randomWorldState().sideChoice = int16_t(value >= -1 && value < kRandomSideSets ? value : -1);
    refreshRandomWorldPage();
}

void msgSetRandomWorldMode(int value) {
    record().mode = int16_t(value >= 0 && value < kRandomModes ? value : 0);
    refreshRandomWorldPage();
}

// Ties each message number to its handler at compile time. Sender and receiver must agree on these
// numbers, so one cannot be changed here alone.
void registerRandomWorldHandlers() {
    on<376, msgOpenRandomWorld>();
    on<377, msgCloseRandomWorld>();
    on<378, msgGenerateRandomWorld>();
    on<379, msgSetRandomWorldName>();
    on<380, msgSetRandomWorldSeed>();
    on<381, msgSetRandomWorldTerrain>();
    on<382, msgSetRandomWorldSize>();
    on<383, msgSetRandomWorldCities>();
    on<384, msgSetRandomWorldRuins>();
    on<385, msgSetRandomWorldSites>();
    on<386, msgSetRandomWorldFourthCount>();
    on<387, msgRandomWorldProgress>();
    on<388, msgSetRandomWorldFlag>();
    on<389, msgSetRandomWorldAmount1>();
    on<390, msgSetRandomWorldAmount2>();
    on<391, msgSetRandomWorldAmount3>();
    on<392, msgSetRandomWorldKind>();
    on<393, msgSetRandomWorldSlot>();
    on<455, msgSetRandomWorldHidden>();
    on<506, msgSetRandomWorldChoice>();
    on<514, msgSetRandomWorldMode>();
}
