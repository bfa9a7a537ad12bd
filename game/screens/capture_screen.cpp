/*
 * Runs the modal choice over a city just taken. openVictoryScreen fills the single gCapture
 * record, opens the popup and stays in the message loop; csEvent turns a click or Enter into
 * csChoose, which closes the popup and then sends the request for the chosen fate, or for
 * occupying goes on to the city screen. The callbacks take no context of their own, so gCapture
 * must be filled before the popup opens. Its doneSent flag holds BattleDone to one send per
 * opening, whichever closing path comes first, and BattleDone goes out before the request.
 */
#include "game/screens/capture_screen.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/pump.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/battle.h"
#include "game/rules/battle_finish.h"
#include "game/rules/city_actions.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_calls.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/quests.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

// Each mark sits four above its button: 7 with 11, 8 with 12, 9 with 13, 10 with 14. Only pillage
// and sack have a worth label.
enum : int32_t {
    kCsTitle = 2,
    kCsOccupy = 7,
    kCsPillage = 8,
    kCsSack = 9,
    kCsRaze = 10,
    kCsOccupyMark = 11,
    kCsPillageMark = 12,
    kCsSackMark = 13,
    kCsRazeMark = 14,
    kCsPillageWorth = 15,
    kCsSackWorth = 16,
};

constexpr int kCsTitleText = 138;
constexpr int kCsMarkText = 139;
constexpr int kCsHintTitle = 8;
constexpr int kCsStatusTenths = 30;
// GameOptions byte 7: bits 1 and 2 allow razing.
constexpr int kCsRazeOptionByte = 7;
constexpr unsigned kCsRazeOptionBits = 0x06;

// One record for the screen now open, reset whole by openVictoryScreen. The worths and the
// suggestion are taken once at opening, while the button states are worked out again at each
// refresh.
struct CaptureState {
    bool open = false;
    bool doneSent = false;
    int side = -1;
    int city = -1;
    int pillage = 0, sack = 0;
    int suggestion = kCaptureNone;
    std::string attacker;
};
CaptureState gCapture;

// Tests the game's city count and the array's room, so an index that passes can be used on g.City.
bool csCityFits(int city) { return city >= 0 && city < g.nCity && city < kCities; }

// The side's name, or that of the hero met first from the last attacking unit.
std::string csAttackerName(const BattleRecord& r) {
    // A count outside the unit array is clamped, so the loop below stays within r.unit.
    const int na = r.attackerCount < 0 ? 0 : r.attackerCount > kBattleAttackers ? kBattleAttackers : r.attackerCount;
    for (int i = na - 1; i >= 0; --i) {
        const BattleUnit& u = r.unit[i];
        if (u.type != kHeroArmyType || u.army <= 0 || u.army >= kArmySlots || !armyInUse(u.army)) continue;
        if (!g.Army[u.army].isHero()) continue;
        return rec::nameOf(g.Hero[g.Army[u.army].heroIndex() % kHeroes].name);
    }
    // With no hero found the side names the attacker; an out of range side falls back to side 0 to
    // keep the index valid.
    const int side = r.attackerSide >= 0 && r.attackerSide < kSidesWithNeutral ? r.attackerSide : 0;
    return rec::nameOf(g.Side[side].name);
}

// State 0 leaves a button usable and 2 does not. Occupy needs no test, since captureChoiceUsable
// accepts it for every valid city.
void csRefresh(xcScreen*) {
    const int city = gCapture.city;
    xSetCtrlState(kCsOccupy, 0);
    xSetCtrlState(kCsPillage, captureChoiceUsable(kCapturePillage, city) ? 0 : 2);
    xSetCtrlState(kCsSack, captureChoiceUsable(kCaptureSack, city) ? 0 : 2);
    xSetCtrlState(kCsRaze, captureChoiceUsable(kCaptureRaze, city) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void csFill() {
    const int city = gCapture.city;
    const std::string cityName = rec::nameOf(g.City[city].name);
    xSetCtrlText(kCsTitle, formatTextFields(xTextTable.xGetText(kCsTitleText, 0), {gCapture.attacker, cityName}).c_str());
    const char* mark = xTextTable.xGetText(kCsMarkText, 0);
    const int s = gCapture.suggestion;
    xSetCtrlText(kCsOccupyMark, s == kCaptureOccupy ? mark : "");
    // A quest for gold is suggested as pillage, yet sacking also brings gold, so either value
    // marks both rows. Enter still takes the suggestion itself, which is pillage.
    xSetCtrlText(kCsPillageMark, s == kCapturePillage || s == kCaptureSack ? mark : "");
    xSetCtrlText(kCsSackMark, s == kCapturePillage || s == kCaptureSack ? mark : "");
    xSetCtrlText(kCsRazeMark, s == kCaptureRaze ? mark : "");
    xSetCtrlText(kCsPillageWorth, gCapture.pillage > 0 ? formatGold(gCapture.pillage) : "");
    xSetCtrlText(kCsSackWorth, gCapture.sack > 0 ? formatGold(gCapture.sack) : "");
}

void csSendDone() {
    if (gCapture.doneSent) return;
    // Set before the send, so that a call arriving here during sendBattleDone returns at once.
    gCapture.doneSent = true;
    gCapture.open = false;
    sendBattleDone(gCapture.side);
}

// Code 4 ends the attacker's wait even when the popup was closed by something other than csClose;
// here it does not reach the standard handler.
void csNotify(int32_t code) {
    if (code == 4) {
        csSendDone();
        return;
    }
    standardScreenNotify(code);
}

void csClose() {
    // Only this screen may be closed here; with another on top, xClosePopup would take that one
    // away. csSendDone runs either way.
    if (xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kCaptureScreen) xScreenStack.xClosePopup();
    csSendDone();
}

void csOccupy(bool checked) {
    // City and side are copied before closing, so the steps after csClose do not depend on
    // gCapture.
    const int city = gCapture.city, side = gCapture.side;
    csClose();
    // A click passes checked as true, so a city the side does not own gets a status message, with
    // no quest event and no city screen. Enter passes false and skips this test.
    if (checked && g.City[city].owner != side) {
        addStatusMessage(xTextTable.xGetText(kNotYourCityText, 0), kCsStatusTenths);
        return;
    }
    reportCaptureQuestEvent(side, kQuestOnCityTaken, city);
    openScreenByTable(kSlotCityScreen, OpenerPlace{-1, -1, g.City[city].x, g.City[city].y});
}

void csChoose(int choice, bool checked) {
    const int city = gCapture.city, side = gCapture.side;
    switch (choice) {
        case kCapturePillage:
            csClose();
            sendRequestPillageCity(city, side);
            return;
        case kCaptureSack:
            csClose();
            sendRequestSackCity(city, side);
            return;
        case kCaptureRaze:
            csClose();
            sendRequestRazeCity(city, side, 0);
            return;
        default: csOccupy(checked); return;
    }
}

uint16_t csEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kCsOccupy) csChoose(kCaptureOccupy, true);
            else if (ev->id == kCsPillage && captureChoiceUsable(kCapturePillage, gCapture.city))
                csChoose(kCapturePillage, true);
            else if (ev->id == kCsSack && captureChoiceUsable(kCaptureSack, gCapture.city)) csChoose(kCaptureSack, true);
            else if (ev->id == kCsRaze && captureChoiceUsable(kCaptureRaze, gCapture.city)) csChoose(kCaptureRaze, true);
            return gCapture.doneSent ? 1 : 0;
        case xEV_KEY:
            if (ev->id == 13) {
                // No suggestion is -1, which Enter turns into occupy. With pillage suggested but
                // worth 0, the next test fails and Enter does nothing.
                const int choice = gCapture.suggestion < 0 ? kCaptureOccupy : gCapture.suggestion;
                if (captureChoiceUsable(choice, gCapture.city)) csChoose(choice, false);
                return gCapture.doneSent ? 1 : 0;
            }
            commonScreenEvent(*ev, kScreenshotStep);
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

}  // namespace

// The quest counts only when its hero is the one in the side's selected stack. Kinds 8 and 7 must
// also name this very city, while kind 3 applies at any city.
int getCaptureSuggestion(int side, int city) {
    if (side < 0 || side >= kSides) return kCaptureNone;
    const int hero = gStackSelection[side].hero;
    if (hero <= 0 || hero >= kArmySlots || !armyInUse(hero) || !g.Army[hero].isHero()) return kCaptureNone;
    const QuestRecord& q = g.Quest[side];
    if (!q.active || q.heroArmy != hero) return kCaptureNone;
    if (q.kind == 8 && q.target == city) return kCaptureRaze;
    if (q.kind == 3) return kCapturePillage;
    if (q.kind == 7 && q.target == city) return kCaptureOccupy;
    return kCaptureNone;
}

bool captureChoiceUsable(int choice, int city) {
    if (!csCityFits(city)) return false;
    switch (choice) {
        case kCaptureOccupy: return true;
        case kCapturePillage: return getCityProductionWorth(city) > 0;
        case kCaptureSack: return getCitySackWorth(city) > 0;
        // Either bit is enough: an option byte of 0x04 allows razing, 0x01 does not.
        case kCaptureRaze: return (g.Options.byte[kCsRazeOptionByte] & kCsRazeOptionBits) != 0;
        default: return false;
    }
}

bool openVictoryScreen(const BattleRecord& record, const BattleResult& result) {
    const int side = record.attackerSide;
    if (side < 0 || side >= kSides) return false;
    if (!csCityFits(result.city)) {
        // There is nothing to choose, so BattleDone goes out at once and the battle's wait is not
        // left hanging.
        sendBattleDone(side);
        return true;
    }
    // Clears doneSent from the previous capture; left set, it would stop this one's BattleDone.
    gCapture = CaptureState{};
    gCapture.side = side;
    gCapture.city = result.city;
    gCapture.pillage = getCityProductionWorth(result.city);
    gCapture.sack = getCitySackWorth(result.city);
    gCapture.suggestion = getCaptureSuggestion(side, result.city);
    gCapture.attacker = csAttackerName(record);
    // Over the main map with its shadow inside it, the overview and the
    // status panel beside it left as they were.
    if (openScreenPopupOverMap(kCaptureLayout, csEvent, csRefresh, standardScreenCursor, csNotify, emptyScreenDraw))
        return false;
    gCapture.open = true;
    xScreenStack.xDrawPopupFrame();
    csFill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    xPumpMessage(0);
    openHintScreen(kCsHintTitle, "T_VICT.TXT", kCaptureHintByte, kCaptureHintBit);
    // Modal: the attacker's wait goes on once the choice is made.
    if (!gCapture.doneSent) xTavr.xMessageLoop();
    // Covers a loop that ended without a choice; after a choice doneSent makes it do nothing.
    csSendDone();
    return true;
}

bool captureScreenOpen() { return gCapture.open; }
