/*
 * Runs the choice of start cities as a round of messages around one shared choice state. A press
 * on the overview becomes a request, player 0's machine checks it and answers with a grant, and
 * the grant's handler writes the pick into the state and redraws. Done marks are gathered per
 * player; once all are set, player 0's machine picks for the computer sides and ends the choice.
 * The state carries the choice, not the dialog, so the handlers also work where the dialog did not
 * open. Ready marks form a separate barrier at the opening of a network game.
 */
#include "game/frontend/start_city_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/setup_page.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/data_dir.h"
#include "game/state/city_files.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/state/start_city_choice.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace {

enum : int32_t { kScNext = 2, kScLine = 4, kScMapArea = 5, kScMapItem = 6 };
constexpr int kScStartMode = 24;
constexpr int kScLineText = 39, kScWaitTitle = 461, kScWaitText = 37;
constexpr int kScNoSideColour = 144;
// The overview's box in the dialog; the picture lies in its middle.
constexpr int kScBoxX = 20, kScBoxY = 40, kScBoxW = 200, kScBoxH = 250;
// Upper limit of the distance search in pickComputerStartCity. While no other side holds a city,
// every free city scores this value and the first one wins.
constexpr int kScFarAway = 1000;

StrategicMapView& scView() {
    static StrategicMapView view;
    return view;
}

// At least 1, so a local game still waits for its own mark, and at most kSides, the length the
// mark arrays are shifted by.
int scPlayers() { return std::clamp(playerCount(), 1, kSides); }
bool scNetworked() { return playerCount() > 1; }
int scCityCount() { return std::clamp<int>(g.nCity, 0, kCities); }
bool scOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kStartCityScreen; }

bool scPresent(int side) { return g.Side[side].present && g.Side[side].control != kControlOut; }
// In a local game every present human side belongs to the one player; only a networked game
// compares netPlayer.
bool scHumanOf(int side, int player) {
    const SideRecord& s = g.Side[side];
    return scPresent(side) && s.control == kControlHuman && (!scNetworked() || s.netPlayer == player);
}
// The value is a city number, or a ninth 0-8 with the hidden map. The side's own pick is skipped,
// so asking again for what it already holds is not refused.
bool scHeldByOther(int side, int value) {
    const StartCityChoiceState& st = startCityState();
    for (int s = 0; s < kSides; ++s)
        if (s != side && st.city[s] == value) return true;
    return false;
}
int scNextHumanSide(int after) {
    for (int s = after + 1; s < kSides; ++s)
        if (scHumanOf(s, ownPlayer())) return s;
    return -1;
}

// The picture's size for the display: the small one at 640 wide.
void scPictureSize(int& w, int& h) {
    const bool large = xScreenWidth() > 640;
    w = large ? kStrategicLargeWidth : kStrategicSmallWidth;
    h = large ? kStrategicLargeHeight : kStrategicSmallHeight;
}

// Does nothing while another screen lies on top; scNotify therefore calls it again when the dialog
// is uncovered.
void scFill() {
    if (!scOnTop()) return;
    const StartCityChoiceState& st = startCityState();
    const int side = st.currentSide;
    const bool own = side >= 0 && side < kSides && scHumanOf(side, ownPlayer());
    if (own && !st.done) {
        const std::string name = rec::nameOf(g.Side[side].name);
        const bool finished = st.ownDone;
        xSetCtrlText(kScLine, formatTextName(xTextTable.xGetText(kScLineText, finished ? 1 : 0), name.c_str()).c_str());
        xSetLabelStyle(kScLine, g.Side[side].const238, g.Side[side].const240, -1);
    } else {
        xSetCtrlText(kScLine, xTextTable.xGetText(kScLineText, 2));
        xSetLabelStyle(kScLine, kScNoSideColour, 10, -1);
    }
    const bool closed = st.done || st.ownDone;
    xSetCtrlState(kScMapArea, closed ? 2 : 0);
    // Next opens only once the side's pick has been granted. Testing own first also keeps side in
    // range for st.city.
    xSetCtrlState(kScNext, !closed && own && st.city[side] >= 0 ? 0 : 2);
    xMarkCtrlDirty(kScMapItem);
    xScreenStack.xRedrawDirty();
}

void scRedraw() {
    scView().redrawMode(kScStartMode, -1);
    scFill();
}

void scDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id != kScMapItem) return;
    int w = 0, h = 0;
    scPictureSize(w, h);
    scView().requestRedraw();
    // Centres the picture in its box: one 180 wide would start 10 from the left edge of the 200.
    // scPress works out the same offsets, so both must change together.
    scView().draw(false, x + (kScBoxW - w) / 2, y + (kScBoxH - h) / 2);
}

void scRefresh(xcScreen*) { scFill(); }

void scPress(const xcEvent& ev) {
    StartCityChoiceState& st = startCityState();
    if (st.done || st.ownDone || st.currentSide < 0 || st.currentSide >= kSides) return;
    int w = 0, h = 0;
    scPictureSize(w, h);
    // The event's point is the popup's own.
    const int left = kScBoxX + (kScBoxW - w) / 2;
    const int top = kScBoxY + (kScBoxH - h) / 2;
    const int px = ev.x - left, py = ev.y - top;
    int value = -1;
    if (hiddenMapOn()) {
        value = startCityNinthAt(px, py, w, h);
    } else if (px >= 0 && py >= 0 && px < w && py < h) {
        int mx = 0, my = 0;
        scView().pixelToMapLocal(px, py, &mx, &my, nullptr, nullptr);
        value = findNearestCity(mx, my, 9, false);
    }
    // Nothing is stored here: the pick shows only when the grant comes back, and a press that hit
    // nothing sends no request.
    if (value >= 0) sendRequestStartCity(st.currentSide, value);
}

uint16_t scEvent(xcEvent* ev) {
    StartCityChoiceState& st = startCityState();
    switch (ev->type) {
        case xEV_HOT_PRESSED:
            if (ev->id == kScMapArea) scPress(*ev);
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kScNext && !st.ownDone && !st.done) {
                const int next = st.severalSides ? scNextHumanSide(st.currentSide) : -1;
                if (next >= 0) {
                    st.currentSide = int16_t(next);
                    scFill();
                } else {
                    // ownDone is left to msgStartCityChoiceDone, which sets it when this player's
                    // message is handled.
                    sendStartCityChoiceDone(ownPlayer());
                }
            }
            return 0;
        default: commonScreenEvent(*ev, kScreenshotStep | kHelpStep); return 0;
    }
}

void scNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) startCityState().dialogOpen = false;
    standardScreenNotify(code);
    if (code == xNOTIFY_UNCOVERED) scFill();
}

bool scLoadOverview() {
    if (!readTerrainData(1) || !readSideSets(0) || !readMapFile() || !readCityFile(1)) return false;
    // Missing pictures are only logged and the choice goes on, whereas a file that cannot be read
    // ends the loading.
    if (!ensureStrategicPictures()) xLog(0, "start cities: the overview pictures could not be made\n");
    int w = 0, h = 0;
    scPictureSize(w, h);
    scView().init(0, 0, w, h, nullptr, nullptr);
    scView().setMode(kScStartMode, -1);
    return true;
}

// The larger of the two axis differences: cities at (10,10) and (13,18) are 8 apart.
int scDistance(int a, int b) {
    return std::max(std::abs(g.City[a].x - g.City[b].x), std::abs(g.City[a].y - g.City[b].y));
}

void scCheckReady() {
    const StartCityChoiceState& st = startCityState();
    for (int p = 0; p < scPlayers(); ++p)
        if (!st.playerReady[p]) return;
    // Player 0 must itself be waiting; msgStartCityReadyAll clears that flag, so a later mark does
    // not send the message again.
    if (ownPlayer() == 0 && st.waitingReady) sendStartCityReadyAll();
}

void scCheckDone() {
    StartCityChoiceState& st = startCityState();
    for (int p = 0; p < scPlayers(); ++p)
        if (!st.playerDone[p]) return;
    st.done = true;
    if (ownPlayer() != 0 || st.endSent) {
        scFill();
        return;
    }
    // Set before the loop, so another done mark or a leaving player cannot start the computer
    // picks a second time.
    st.endSent = true;
    for (int s = 0; s < kSides; ++s) {
        if (!scPresent(s) || g.Side[s].control == kControlHuman) continue;
        st.currentSide = int16_t(s);
        scRedraw();
        // The pick reads st.city, which msgAssignStartCity fills, so each side's assignment has to
        // be handled before the next side is picked for.
        const int value = pickComputerStartCity(s);
        if (value >= 0) sendAssignStartCity(s, value);
        if (st.dialogOpen) xTimer.xWait(10, 0, 1);
    }
    sendEndStartCityChoice();
}

// Closes the gap a leaving player makes: with marks 1,0,0,1 and player 2 gone they become 1,0,1,0,
// so player 3's mark now stands at 2.
void scShiftDown(uint8_t* flags, int player) {
    if (player < 0 || player >= kSides) return;
    for (int p = player; p + 1 < kSides; ++p) flags[p] = flags[p + 1];
    flags[kSides - 1] = 0;
}

}  // namespace

int startCityNinthAt(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return -1;
    // The row's division comes before its multiplication by 3, which drops the fraction. In a 300
    // x 300 picture the point (250,120) gives row 1 and column 2, so ninth 5.
    return std::clamp((y * 3 / h) * 3 + x * 3 / w, 0, 8);
}

int pickComputerStartCity(int side) {
    const StartCityChoiceState& st = startCityState();
    if (hiddenMapOn()) {
        std::vector<int> free;
        for (int n = 0; n < 9; ++n)
            if (!scHeldByOther(side, n)) free.push_back(n);
        if (free.empty()) return -1;
        // The -1 turns a roll of 1 to n into an index: with four free ninths it is 0 to 3.
        return free[size_t(localRoll(1, int(free.size()), -1))];
    }
    int best = -1, bestDistance = -1;
    for (int c = 0; c < scCityCount(); ++c) {
        if (scHeldByOther(side, c)) continue;
        // A city counts by its nearest taken city. One at distances 5 and 30 scores 5, one at 12
        // and 14 scores 12 and wins. The strict comparison below keeps the first of equals.
        int nearest = kScFarAway;
        for (int s = 0; s < kSides; ++s)
            if (s != side && st.city[s] >= 0 && st.city[s] < scCityCount()) nearest = std::min(nearest, scDistance(c, st.city[s]));
        if (nearest > bestDistance) {
            best = c;
            bestDistance = nearest;
        }
    }
    return best;
}

bool openStartCityScreen() {
    StartCityChoiceState& st = startCityState();
    // Marks of faster machines may have come before this machine opened.
    StartCityChoiceState fresh;
    std::copy(std::begin(st.playerDone), std::end(st.playerDone), std::begin(fresh.playerDone));
    std::copy(std::begin(st.playerReady), std::end(st.playerReady), std::begin(fresh.playerReady));
    // Everything but the two sets of marks starts anew, so picks and flags of an earlier choice do
    // not carry over.
    st = fresh;
    st.choosing = true;
    int humans = 0;
    // Counts this player's human sides, but only the first one found becomes the current side.
    for (int s = 0; s < kSides; ++s)
        if (scHumanOf(s, ownPlayer()) && humans++ == 0) st.currentSide = int16_t(s);
    st.severalSides = humans > 1;
    if (humans == 0) {
        st.done = true;
        for (int s = 0; s < kSides && st.currentSide < 0; ++s)
            if (scPresent(s)) st.currentSide = int16_t(s);
    }
    if (!scLoadOverview()) {
        xLog(0, "start cities: the map or the cities of %s could not be read\n", scenarioName());
        st.done = true;
        // Reported as done even on failure, since the other machines' checks wait for this
        // player's mark.
        sendStartCityChoiceDone(ownPlayer());
        return false;
    }
    if (openScreenPopup(kStartCityLayout, scEvent, scRefresh, screenCursor, scNotify, scDraw) == 0) {
        st.dialogOpen = true;
        scFill();
        xScreenStack.xRefresh();
    } else {
        xLog(1, "start cities: dialog %d does not open\n", kStartCityLayout);
    }
    xLog(0, "start cities: the choice is open\n");
    // Nobody here chooses: this machine says so itself.
    if (st.done) {
        xLog(0, "start cities: no side to choose for here\n");
        sendStartCityChoiceDone(ownPlayer());
    }
    if (scNetworked() && !st.chosen) {
        // Set before the ready message goes out, because scCheckReady and msgStartCityReadyAll
        // both ignore a machine that is not waiting.
        st.waitingReady = true;
        openNoticeScreen(xTextTable.xGetText(kScWaitTitle, 0), xTextTable.xGetText(kScWaitText, 0), 0, 0, 0, 1);
        sendStartCityReady();
    }
    // The marks kept from before the opening may already be complete, and then no further message
    // would start this check.
    if (!st.chosen) scCheckDone();
    return true;
}

void msgRequestStartCity(const GameMessage& m) {
    if (ownPlayer() != 0) return;
    // Read as signed 16 bits, so 0xFFFF becomes -1 and is turned down by the range checks.
    const int side = int16_t(tavr::getU16(m.payload));
    const int value = int16_t(tavr::getU16(m.payload + 2));
    // The side must belong to the player who sent the message, not merely be human.
    if (side < 0 || side >= kSides || !scHumanOf(side, m.sender)) {
        xLog(0, "start cities: player %d may not choose for side %d\n", m.sender, side);
        return;
    }
    if (hiddenMapOn() ? value > 8 : value >= scCityCount()) return;
    if (value < 0 || scHeldByOther(side, value)) return;
    sendGrantStartCity(side, value);
}

void msgGrantStartCity(int side, int city) {
    StartCityChoiceState& st = startCityState();
    if (side < 0 || side >= kSides || city < 0) return;
    if (!hiddenMapOn()) {
        if (city >= scCityCount()) return;
        const int before = st.city[side];
        // The old city is released before the new one is taken, so a repeated grant of the same
        // city leaves it owned. A side moving from city 4 to 7 frees 4. With the hidden map owners
        // stay untouched until the end.
        if (before >= 0 && before < scCityCount()) g.City[before].owner = kNoSide;
        g.City[city].owner = int16_t(side);
    } else if (city > 8) {
        return;
    }
    st.city[side] = int16_t(city);
    scRedraw();
}

void msgAssignStartCity(int side, int city) {
    StartCityChoiceState& st = startCityState();
    if (side < 0 || side >= kSides || city < 0) return;
    if (hiddenMapOn() ? city > 8 : city >= scCityCount()) return;
    // Makes the display follow the computer side being served.
    st.currentSide = int16_t(side);
    st.city[side] = int16_t(city);
    if (!hiddenMapOn()) g.City[city].owner = int16_t(side);
    xLog(0, "start cities: side %d is given %s %d\n", side, hiddenMapOn() ? "ninth" : "city", city);
    scRedraw();
}

void msgStartCityChoiceDone(int player) {
    StartCityChoiceState& st = startCityState();
    if (player < 0 || player >= kSides) return;
    st.playerDone[player] = 1;
    if (!st.choosing) return;  // kept until this machine opens its choice
    if (player == ownPlayer()) st.ownDone = true;
    scFill();
    scCheckDone();
}

void msgEndStartCityChoice() {
    StartCityChoiceState& st = startCityState();
    // The end counts once; a second message after chosen is set changes nothing.
    if (!st.choosing || st.chosen) return;
    if (hiddenMapOn()) {
        for (int c = 0; c < scCityCount(); ++c) g.City[c].owner = kNoSide;
        std::vector<bool> given(size_t(scCityCount()), false);
        for (int s = 0; s < kSides; ++s) {
            // st.city changes its meaning here from ninth to city number, so the ninth is read
            // before the entry is cleared. Sides are served in number order; of two wanting the
            // same city the lower gets it.
            const int ninth = st.city[s];
            st.city[s] = -1;
            if (!scPresent(s) || ninth < 0 || ninth > 8) continue;
            // Middle of the ninth's column: on a map 120 wide the columns 0, 1 and 2 give 20, 60
            // and 100. The rows work the same way with the height.
            const int cx = (gMapHeader.width / 3) * (2 * (ninth % 3) + 1) / 2;
            const int cy = (gMapHeader.height / 3) * (2 * (ninth / 3) + 1) / 2;
            int best = -1, bestDistance = 0;
            for (int c = 0; c < scCityCount(); ++c) {
                if (given[size_t(c)]) continue;
                const int d = std::max(std::abs(g.City[c].x - cx), std::abs(g.City[c].y - cy));
                if (best < 0 || d < bestDistance) {
                    best = c;
                    bestDistance = d;
                }
            }
            if (best < 0) continue;
            given[size_t(best)] = true;
            st.city[s] = int16_t(best);
            g.City[best].owner = int16_t(s);
        }
    }
    // Cleared for a later choice, because openStartCityScreen takes over whatever marks it finds.
    std::fill(std::begin(st.playerDone), std::end(st.playerDone), uint8_t(0));
    st.chosen = true;
    if (scOnTop()) xScreenStack.xClosePopup();
    st.dialogOpen = false;
    xLog(0, "start cities: chosen\n");
    if (g.Options.byte[3] & 0x01) startSetupGame();
    else msgPlayerReady(-1);
}

void msgStartCityReady(const GameMessage& m) {
    StartCityChoiceState& st = startCityState();
    if (m.sender < 0 || m.sender >= kSides) return;
    // Stored even when this machine is not waiting yet; openStartCityScreen keeps such early
    // marks.
    st.playerReady[m.sender] = 1;
    scCheckReady();
}

void msgStartCityReadyAll() {
    StartCityChoiceState& st = startCityState();
    if (!st.waitingReady) return;
    st.waitingReady = false;
    std::fill(std::begin(st.playerReady), std::end(st.playerReady), uint8_t(0));
    closeNoticeScreen();
}

void dropPlayerFromStartCityChoice(int player) {
    StartCityChoiceState& st = startCityState();
    // Shifted even before the choice opens, since early done marks are kept too. The check follows
    // because the leaving player may have been the last one missing.
    scShiftDown(st.playerDone, player);
    if (st.choosing && !st.chosen) scCheckDone();
}

void dropPlayerFromStartCityReady(int player) {
    StartCityChoiceState& st = startCityState();
    if (!st.waitingReady) return;
    scShiftDown(st.playerReady, player);
    scCheckReady();
}

void registerStartCityHandlers() {
    // 493 and 511 take the whole message because their handlers need its sender; the others need
    // only the values.
    setMessageHandler(493, msgRequestStartCity);
    on<494, msgGrantStartCity>();
    on<495, msgAssignStartCity>();
    on<496, msgStartCityChoiceDone>();
    on<497, msgEndStartCityChoice>();
    setMessageHandler(511, msgStartCityReady);
    on<512, msgStartCityReadyAll>();
    addPlayerLeftHook(dropPlayerFromStartCityChoice);
    addPlayerLeftHook(dropPlayerFromStartCityReady);
}
