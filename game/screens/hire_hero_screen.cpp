/*
 * Runs the dialog in which a side takes or declines a hero who offers to join. It works on a copy
 * of the pending offer, into which the player's name and choice of sex go, and sends that copy off
 * with the hire request. Either answer closes the popup and then lets the turn start go on from
 * its next stage. The figures are painted directly instead of by a draw callback, so they are
 * drawn again after each refresh and when the dialog is uncovered.
 */
#include "game/screens/hire_hero_screen.h"

#include <cstring>
#include <string>

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/heroes.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_calls.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t {
    kTitle = 1,
    kFirstLine = 2,
    kLines = 4,
    kName = 13,
    kMan = 14,
    kWoman = 15,
    kHire = kHireHeroButton,
    kDecline = 17,
    kClassHelp = 18,
    kAllyHelp = 19,
};

constexpr int kFreeHeroText = 333;
constexpr int kPaidHeroText = 334;
constexpr int kHintTitleVariant = 2;
constexpr int kHintByte = 1;
constexpr int kHintBit = 0x04;
constexpr int kAfterOffer = 30;  // the turn start's stage after the offer
constexpr int16_t kHeroFigureX = 20, kHeroFigureY = 42, kAllyFigureX = 20, kAllyFigureY = 100;
constexpr int16_t kSlotFrame = 34;  // + side

// The dialog's own copy of the offer. Side and city are checked when it opens, and the functions
// below index with them unchecked.
HeroOffer gShown;

// Man and woman of a class lie side by side: class 1 gives 18 for a man and 19 for a woman.
int heroFigure(const HeroOffer& o) { return 2 * o.heroClass + 16 + o.sex; }

void drawFigures() {
    const int16_t side = gShown.side;
    drawArmyFigure(kHeroFigureX, kHeroFigureY, int16_t(heroFigure(gShown)), side, int16_t(kSlotFrame + side));
    if (gShown.allyCount > 0)
        drawArmyFigure(kAllyFigureX, kAllyFigureY, gShown.allyType, side, int16_t(kSlotFrame + side));
}

const char* cityName() { return g.City[gShown.city].name; }

// The title names the class for the hero's sex; the lines say where the
// hero stands and what it asks.
void fillTexts() {
    const HeroSetRecord& set = g.HeroSet[gShown.side * kHeroSetsPerSide + gShown.heroClass];
    xSetCtrlText(kTitle, rec::nameOf(gShown.sex ? set.femaleName : set.maleName).c_str());
    // The lines are one block: a sentence longer than its line wraps onto
    // the next. A free hero's text names the city it waits in.
    if (gShown.price == 0) {
        xSetCtrlTextLines(kFirstLine, kLines, formatTextName(xTextTable.xGetText(kFreeHeroText, 1), cityName()).c_str());
        return;
    }
    std::string text = formatTextName(xTextTable.xGetText(kPaidHeroText, 1), cityName());
    // The sentence on allies is optional, so a paid offer has three or four parts, at most one for
    // each line of the block when none wraps.
    if (gShown.allyCount > 0) text += std::string("\n") + xTextTable.xGetText(kPaidHeroText, 2);
    text += "\n" + formatTextNumber(xTextTable.xGetText(kPaidHeroText, 3), gShown.price);
    text += "\n" + formatTextNumber(xTextTable.xGetText(kPaidHeroText, 4), g.Side[gShown.side].gold);
    xSetCtrlTextLines(kFirstLine, kLines, text.c_str());
}

void hireRefresh(xcScreen*) {
    for (int32_t id : {kName, kMan, kWoman, kHire, kClassHelp}) xSetCtrlState(id, 0);
    // A hero who asks nothing cannot be sent away.
    xSetCtrlState(kDecline, gShown.price == 0 ? 2 : 0);
    if (gShown.allyCount > 0) {
        xShowCtrl(kAllyHelp);
        xSetCtrlState(kAllyHelp, 0);
    } else {
        xHideCtrl(kAllyHelp);
    }
    xScreenStack.xRedrawDirty();
    // Drawn last, so that redrawing the controls cannot paint over the figures.
    drawFigures();
}

void takeName() {
    char name[sizeof gShown.name] = {};
    xGetEntryText(kName, name, sizeof name);
    // An entry left empty keeps the name the offer already has.
    if (name[0]) rec::setName(gShown.name, name);
}

// The name is read while the popup and its entry still exist, and the hire request goes out before
// the turn start continues.
void closeAndGoOn(bool hire) {
    takeName();
    xScreenStack.xClosePopup();
    if (hire) sendRequestHireHero(&gShown);
    startSideTurn(kAfterOffer);
}

uint16_t hireEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        switch (ev->id) {
            case kHire: closeAndGoOn(true); return 0;
            case kDecline:
                // Checked here as well as in the button's state, so a free hero stays even if the
                // event arrives.
                if (gShown.price != 0) closeAndGoOn(false);
                return 0;
            case kMan:
            case kWoman:
                // What was typed goes into the offer first, so the change of sex starts from it;
                // the entry and the title are then filled from the result.
                takeName();
                renameHeroForSex(gShown, ev->id == kWoman ? 1 : 0);
                xSetEntryText(kName, rec::nameOf(gShown.name).c_str());
                fillTexts();
                xScreenStack.xRefresh();
                return 0;
            default: return 0;
        }
    }
    commonScreenEvent(*ev);
    return 0;
}

void hireNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_UNCOVERED) drawFigures();
}

}  // namespace

const HeroOffer& shownHeroOffer() { return gShown; }

bool openHireHeroDialog() {
    gShown = pendingHeroOffer();
    // A bad offer is refused before anything opens.
    if (gShown.side < 0 || gShown.side >= kSides || gShown.city < 0 || gShown.city >= g.nCity) return false;
    if (openScreenPopup(kHireHeroLayout, hireEvent, hireRefresh, standardScreenCursor, hireNotify, emptyScreenDraw) !=
        0)
        return false;
    xScreenStack.xDrawPopupFrame();
    fillTexts();
    xSetEntryText(kName, rec::nameOf(gShown.name).c_str());
    xScreenStack.xRefresh();
    // Opened after the dialog is filled, so the hint lies over a finished screen.
    openHintScreen(kHintTitleVariant, "T_HERO.TXT", kHintByte, kHintBit);
    return true;
}
