/*
 * Handles gold passing between sides and shows the summaries of a side's gold and mana. The send
 * screen keeps its target and amounts in gSend: opening loads what was already promised, the
 * slider changes the current amount, and OK sends a message if the two differ. The received dialog
 * shows the last delivery and starts the next turn stage when it is closed. The two summaries
 * share one event handler, compute their tallies after opening and close on nearly any key.
 */
#include "game/screens/gold_transfer.h"

#include <algorithm>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_order.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

constexpr int kShieldFrame = 17;  // + side
constexpr int kScreenshotKey = 19;

// Checks only that the number is a valid index, not that the side is present or in play. The
// functions below rely on it before indexing the record.
bool playingSide(int side) { return side >= 0 && side < kSides; }

void styleBySide(int id, int side) {
    // With an invalid side the label keeps the style it had.
    if (playingSide(side)) xSetLabelStyle(id, g.Side[side].const238, g.Side[side].const240, -1);
}

std::string sideName(int side) { return playingSide(side) ? rec::nameOf(g.Side[side].name) : std::string(); }

// ---- Send gold (popup 86).
enum : int32_t { kSendOk = 2, kSendLine = 3, kSendSlider = 4, kSendKeeps = 5 };
constexpr int kSendText = 232;  // 0 the target and amount, 1 what the side keeps

// `starting` is the amount promised when the screen opened and `current` is the one on the slider.
// Their difference decides whether OK sends anything.
struct SendGold {
    int target = -1;
    int starting = 0;
    int current = 0;
};
SendGold gSend;

long sendingGold() {
    const int side = TurnOrder::getCurrentSide();
    return playingSide(side) ? long(g.Side[side].gold) : 0;
}

void fillSendGold(bool full) {
    // The range is set before the position, so that the position falls within the new limits.
    // Slider events pass false, which leaves the slider alone while the player moves it.
    if (full) {
        xSetSliderRange(kSendSlider, 0, sendGoldLimit(sendingGold(), gSend.starting));
        xSetSliderPos(kSendSlider, gSend.current);
    }
    styleBySide(kSendLine, gSend.target);
    styleBySide(kSendKeeps, gSend.target);
    xSetCtrlText(kSendLine, formatTextFields(xTextTable.xGetText(kSendText, 0),
                                             {sideName(gSend.target), std::string(formatGold(gSend.current))})
                                .c_str());
    // The treasury figure is taken as already reduced by the earlier promise, so that is added
    // back first. With 100 gold, 30 promised and the slider at 50, the side keeps 100 + 30 - 50 =
    // 80.
    xSetCtrlText(kSendKeeps, formatTextName(xTextTable.xGetText(kSendText, 1),
                                            formatGold(sendingGold() + gSend.starting - gSend.current))
                                 .c_str());
}

void sendGoldRefresh(xcScreen*) {
    xEnableSlider(kSendSlider);
    xSetCtrlState(kSendOk, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t sendGoldEvent(xcEvent* ev) {
    if (ev->type == xEV_SLIDER && ev->id == kSendSlider) {
        // Clamped against a limit worked out anew from the side's present gold, not the one stored
        // in the slider at opening.
        gSend.current = std::clamp<int>(xGetSliderPos(kSendSlider), 0, sendGoldLimit(sendingGold(), gSend.starting));
        fillSendGold(false);
        sendGoldRefresh(nullptr);
        return 0;
    }
    if (ev->type == xEV_ACTIVATED && ev->id == kSendOk) {
        // Copied before the popup closes, so the message carries the amount chosen here whatever
        // happens to gSend in between.
        const SendGold sent = gSend;
        xScreenStack.xClosePopup();
        const int side = TurnOrder::getCurrentSide();
        // The message carries the new total, not the change: going from 30 to 50 sends 50, and
        // going from 30 to 0 sends 0. An unchanged amount sends nothing.
        if (sent.current != sent.starting && playingSide(side)) sendTransferGold(side, sent.target, sent.current);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

// ---- Gold received (popup 87).
enum : int32_t { kReceivedOk = 1, kReceivedTitle = 3, kReceivedFrom = 4, kReceivedAmount = 5 };
enum : int32_t { kReceivedPicture = 6, kReceivedShieldA = 7, kReceivedShieldB = 8 };
constexpr int kReceivedText = 233;  // 0 the heading, 1 the sender, 2 the amount
constexpr int kReceivedPictureFrame = 175;

void receivedRefresh(xcScreen*) {
    xSetCtrlState(kReceivedOk, 0);
    xScreenStack.xRedrawDirty();
}

void receivedDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kReceivedPicture) drawFramedPicture(kReceivedPictureFrame, x, y);
}

uint16_t receivedEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kReceivedOk) {
        // Closed before the turn continues, so that screens opened by the next stage do not lie
        // over this dialog.
        xScreenStack.xClosePopup();
        startSideTurn(150);
        return 0;
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

// ---- The summaries (popups 97 and 98).
enum : int32_t { kIncomeLine = 2, kUpkeepLine = 3, kGoldLine = 4 };
// These ids repeat the numbers of the gold summary's lines. That works because the two sets belong
// to different popups.
enum : int32_t { kMagicLine = 1, kManaIncomeLine = 2, kSpellUpkeepLine = 3, kManaLine = 4, kManaBaseLine = 5 };
constexpr int kIncomeText = 283, kUpkeepText = 284, kTreasuryText = 285;
constexpr int kMagicText = 279, kManaIncomeText = 280, kSpellUpkeepText = 281, kManaText = 282;
constexpr int kManaBaseText = 27;  // 0 one point, 1 more

void summaryRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

uint16_t summaryEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            // The screenshot key is the one key that leaves the summary open; any other closes it.
            if (ev->id == kScreenshotKey) xSaveScreenShot();
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->id == 0) xScreenStack.xClosePopup();  // the release; a press does nothing
            return 0;
        // Keys have been dealt with above, so only the tick and help steps are taken from the
        // shared handling.
        default: commonScreenEvent(*ev, kTickStep | kHelpStep); return 0;
    }
}

// Turns the screen stack's status, where 0 means success, into true. The popup has no draw
// callback, so its content is the texts that the caller sets afterwards.
bool openSummary(int layout, int x, int y) {
    return openScreenPopup(layout, summaryEvent, summaryRefresh, standardScreenCursor, standardScreenNotify, nullptr, x,
                           y) == 0;
}

}  // namespace

int sendGoldLimit(long gold, int promised) {
    // A negative promise counts as 0, and a negative sum gives 0: -20 gold with 5 promised allows
    // nothing. The clamp is done in long, so the value is within bounds before it is narrowed to
    // int.
    return int(std::clamp<long>(gold + std::max(promised, 0), 0, kSendGoldMost));
}

// Reads the shared state, so after the screen closes it still gives the last amount until the next
// opening replaces it.
int sendGoldAmount() { return gSend.current; }

bool openSendGoldScreen(int target) {
    const int side = TurnOrder::getCurrentSide();
    // Both numbers index pendingGold below, so they are checked before anything is touched. A side
    // cannot choose itself as target.
    if (!playingSide(side) || !playingSide(target) || target == side) return false;
    gSend.target = target;
    // Both amounts start equal, so pressing OK without moving the slider sends no message. A
    // negative pending value is treated as 0.
    gSend.starting = gSend.current = std::max<int>(g.pendingGold[side][target], 0);
    if (openScreenPopup(kSendGoldLayout, sendGoldEvent, sendGoldRefresh, standardScreenCursor, standardScreenNotify,
                        nullptr) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    fillSendGold(true);
    sendGoldRefresh(nullptr);
    return true;
}

bool openGoldReceivedDialog() {
    const GoldDelivery& d = lastGoldDelivery();
    // Without a valid sender nothing opens and the caller gets false, so no turn stage is started
    // from here.
    if (!playingSide(d.sender)) return false;
    if (openScreenPopup(kGoldReceivedLayout, receivedEvent, receivedRefresh, standardScreenCursor,
                        standardScreenNotify, receivedDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    for (int id : {kReceivedTitle, kReceivedFrom, kReceivedAmount}) styleBySide(id, d.sender);
    xSetCtrlText(kReceivedTitle, xTextTable.xGetText(kReceivedText, 0));
    xSetCtrlText(kReceivedFrom, formatTextName(xTextTable.xGetText(kReceivedText, 1), sideName(d.sender).c_str()).c_str());
    xSetCtrlText(kReceivedAmount, formatTextName(xTextTable.xGetText(kReceivedText, 2), formatGold(d.amount)).c_str());
    // The shield's frame is 17 plus the side, so sender 3 shows frame 20 in both places.
    xSetCtrlImage(kReceivedShieldA, kShieldFrame + d.sender);
    xSetCtrlImage(kReceivedShieldB, kShieldFrame + d.sender);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openGoldSummaryScreen(int x, int y) {
    const int side = TurnOrder::getCurrentSide();
    // The side is tested before the popup opens, so an invalid one returns false with nothing on
    // the screen.
    if (!playingSide(side) || !openSummary(kGoldSummaryLayout, x, y)) return false;
    // These fill gTally, which the lines below read, so they must run before the texts are built.
    computeSideIncome();
    computeSideUpkeep();
    xSetCtrlText(kIncomeLine, formatTextName(xTextTable.xGetText(kIncomeText, 0), formatGold(gTally.income[side])).c_str());
    xSetCtrlText(kUpkeepLine, formatTextName(xTextTable.xGetText(kUpkeepText, 0), formatGold(gTally.upkeep[side])).c_str());
    xSetCtrlText(kGoldLine, formatTextName(xTextTable.xGetText(kTreasuryText, 0), formatGold(g.Side[side].gold)).c_str());
    xScreenStack.xDrawPopupFrame();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool openTurnSummaryScreen(int x, int y) {
    const int side = TurnOrder::getCurrentSide();
    if (!playingSide(side) || !openSummary(kTurnSummaryLayout, x, y)) return false;
    // Must precede the reads of gTally.manaIncome and gTally.spellUpkeep below.
    computeSideMana();
    const SideRecord& s = g.Side[side];
    const int kinds = xTextTable.xVariantCount(kMagicText);
    // The value picks a variant of the text, so one outside the available variants falls back to
    // variant 0: with 5 variants, 7 becomes 0 and 4 stays 4.
    const int kind = s.manaValue >= 0 && s.manaValue < kinds ? s.manaValue : 0;
    xSetCtrlText(kMagicLine, xTextTable.xGetText(kMagicText, kind));
    xSetCtrlText(kManaIncomeLine, formatTextNumber(xTextTable.xGetText(kManaIncomeText, 0), gTally.manaIncome[side]).c_str());
    xSetCtrlText(kSpellUpkeepLine,
                 formatTextNumber(xTextTable.xGetText(kSpellUpkeepText, 0), gTally.spellUpkeep[side]).c_str());
    xSetCtrlText(kManaLine, formatTextNumbers(xTextTable.xGetText(kManaText, 0), {s.mana, s.manaMax}).c_str());
    // One point takes the singular text and more take the plural. At 0 or below neither branch
    // runs and the line keeps what the layout gave it.
    if (s.manaBase == 1) xSetCtrlText(kManaBaseLine, formatTextNumber(xTextTable.xGetText(kManaBaseText, 0), s.manaBase).c_str());
    else if (s.manaBase > 1)
        xSetCtrlText(kManaBaseLine, formatTextNumber(xTextTable.xGetText(kManaBaseText, 1), s.manaBase).c_str());
    xScreenStack.xDrawPopupFrame();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}
