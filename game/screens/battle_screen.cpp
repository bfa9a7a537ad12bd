/*
 * Plays a fought battle back in a modal popup, then hands over to the battle's finish.
 * openBattleDisplay copies the side's records into gShow, the state shared by the handlers here,
 * opens the popup, fills the labels and runs the message loop. Ticks pass through bsEvent to
 * bsTick, which has bsPlayStep draw the next playback step once the delay has run out; the outcome
 * goes to bsShowResult. The records must be in gShow before the popup opens, since its first
 * drawing reads them. Closing ends in finishBattleDisplay, where finishPending lets the finish run
 * once.
 */
#include "game/screens/battle_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/display.h"
#include "engine/gfx/image_frame.h"
#include "engine/gfx/primitives.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/battle.h"
#include "game/rules/battle_finish.h"
#include "game/rules/spells.h"
#include "game/screens/boxes.h"
#include "game/screens/combat_options_dialog.h"
#include "game/screens/event_ticker.h"
#include "game/screens/main_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/state/combat_options.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"

namespace {

// Control numbers of the popup. bsFill reaches the bonus, penalty and paired labels by adding 0-2
// to the first of each group, so the numbers within a group must stay consecutive.
enum : int32_t {
    kBsAttackerName = 1,
    kBsDefenderName = 2,
    kBsAttackerShield = 3,
    kBsDefenderShield = 4,
    kBsArea = 5,
    kBsAttackerColumns = 18,
    kBsDefenderColumns = 19,
    kBsAttackerNet = 20,
    kBsDefenderNet = 21,
    kBsAttackerBonus = 22,    // 22-24 leadership, morale, fortify
    kBsAttackerPenalty = 25,  // 25-27 what chaos, fear, siege take
    kBsDefenderBonus = 28,
    kBsDefenderPenalty = 31,
    kBsResult = 34,
    kBsPlunder = 35,
    kBsAttackerPaired = 39,
    kBsDefenderPaired = 45,
};

constexpr int kBsShieldFrame = 17;
// The side's number is added to this and to the shield frame; the highlight frame is the same for
// both columns.
constexpr int kBsSlotFrame = 34;
constexpr int kBsHighlightFrame = 89;
constexpr int kBsDigitFrame = 140;  // 140-149: 0-9
constexpr int kBsSheet = 86;
constexpr int kBsGround = 38;  // the columns' panel (filled boxes of the layout)
constexpr int kBsSlotStep = 54, kBsColumnStep = 49, kBsFigure = 48;
// Four slots of 54 make 216, and one pixel more; bsSlide clears this height.
constexpr int kBsColumnHeight = 217;
constexpr int kBsWonEmptyText = 134, kBsWonText = 135, kBsLostText = 136, kBsPlunderText = 137;
// The help rows: x 20-119 and 500-599, rows of 40 from y 190.
constexpr int kBsHelpTop = 190, kBsHelpRow = 40, kBsHelpRows = 6;
// The opcode asked of describeEffect for each row from the top. The last two are out of numeric
// order: y 350 gives (350 - 190) / 40 = row 4, hence opcode 6.
constexpr int kBsHelpOpcode[kBsHelpRows] = {1, 2, 3, 4, 6, 5};

// All that one display needs, set afresh by openBattleDisplay. The records are copies, so the
// handlers never go back to battleState() while the popup is up.
struct BattleShow {
    int side = -1;
    BattleRecord record{};
    BattleResult result{};
    StackBonusRecord attacker{}, defender{};
    FinalBonusRecord final{};
    BattlePlayback playback;
    std::vector<PlaybackStep> steps;
    // Kept within 0-10. A step is played every delay + 1 ticks; 0 also silences the step cues and
    // cuts an animation to its still frame.
    int delay = 0;
    int ticks = 0;
    // Set just before the popup is opened and cleared by the finish; while it is false bsDraw
    // paints nothing.
    bool open = false;
    bool started = false;
    // The press that ended the wait before the playback: it started the
    // playback, so its release must not close the screen too.
    bool startPress = false;
    // Set when the result line stays up until the player dismisses it. It stops bsTick and lets
    // Space close the display.
    bool finished = false;
    // The finish is still owed. Set once the popup is open, cleared on entering
    // finishBattleDisplay.
    bool finishPending = false;
    // Stops bsTick and makes bsEvent answer 1 to ticks, keys and left releases. openBattleDisplay
    // also tests it to learn whether the finish has already been run.
    bool closed = false;
};
BattleShow gShow;
BattleDisplayStepHook gStepHook = nullptr;

bool bsNetworkComputerBattle() { return playerCount() > 1 && !isHumanSide(g.currentSide); }

// Does nothing unless a computer side is playing in a game of several players. The map animation
// is off during the wait and then put back as it was, so a player who had it off does not get it
// turned on.
void bsBarrier(int which) {
    if (!bsNetworkComputerBattle()) return;
    const bool animating = mapAnimation();
    setMapAnimation(false);
    waitAtBattleBarrier(which);
    setMapAnimation(animating);
}

bool bsOnTop() { return xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kBattleScreen; }

struct BsPlace {
    int x = 0, y = 0;
};
// A control the layout lacks gives (0, 0) instead of a null dereference.
BsPlace bsPlaceOf(int32_t id) {
    xcScreenElement* e = xScreenStack.xFindCtrl(id);
    return e ? BsPlace{e->xLeft(), e->xTop()} : BsPlace{};
}

// The record keeps both stacks in one array: attackers from 0, defenders from kBattleAttackers.
// Column 0 is the attacker and 1 the defender throughout.
const BattleUnit& bsUnit(int column, int i) { return gShow.record.unit[column ? kBattleAttackers + i : i]; }
// Clamped because the result indexes frames; a side outside the range takes the nearest valid
// number.
int bsColumnSide(int column) {
    const int side = column ? gShow.record.defenderSide : gShow.record.attackerSide;
    return std::clamp(side, 0, kSidesWithNeutral - 1);
}

// Where unit i of a column stands while the group from `first` is shown.
BsPlace bsSlot(int column, int i, int first) {
    const BsPlace area = bsPlaceOf(column ? kBsDefenderColumns : kBsAttackerColumns);
    const int group = (i - first) / 4, row = (i - first) % 4;
    // Each side's first group stands on the inner column, facing the other.
    const bool inner = (group == 0) == (column == 0);
    return {area.x + (inner ? kBsColumnStep : 0), area.y + row * kBsSlotStep};
}

// Writes strength and hits in the strip under the figure: it starts 49 down and is 5 high, which
// fills the 54 of a slot. Strength is held to 0-99 to fit two digits, and below 10 the tens digit
// is left out.
void bsDrawDigits(const BsPlace& at, int column, int i) {
    const int strength = std::clamp(gShow.playback.strength(column, i), 0, 99);
    const int hits = std::max(0, gShow.playback.hits(column, i));
    const int y = at.y + 49;
    xFillRect(at.x, y, kBsColumnStep, 5, kBsGround);
    if (strength >= 10) xDrawImageFrame(kBsDigitFrame + strength / 10, at.x + 8, y);
    xDrawImageFrame(kBsDigitFrame + strength % 10, at.x + 14, y);
    xDrawImageFrame(kBsDigitFrame + hits % 10, at.x + 34, y);
}

// Clears the slot first, so a unit already beaten leaves it empty. bsAnimate passes `beaten` to
// have such a unit drawn all the same, since the playback has moved past it by the time its fall
// is shown.
void bsDrawUnit(int column, int i, int first, bool beaten = false) {
    const BsPlace at = bsSlot(column, i, first);
    xFillRect(at.x, at.y, kBsColumnStep, kBsSlotStep, kBsGround);
    if (!beaten && i < gShow.playback.current(column)) return;  // already beaten
    const BattleUnit& u = bsUnit(column, i);
    const int side = bsColumnSide(column);
    const int16_t frame = int16_t(i == gShow.playback.current(column) ? kBsHighlightFrame : kBsSlotFrame + side);
    // A hero is numbered from kHeroArmyType by its figure, and special type 2 is passed as the
    // complement of its type: type 3 becomes -4, so type 0 still gives a negative number.
    int16_t what;
    if (u.type == kHeroArmyType) what = int16_t(kHeroArmyType + u.heroFigure);
    else if (u.specialType == 2) what = int16_t(~int(u.type));
    else what = int16_t(u.type);
    drawArmyFigure(int16_t(at.x), int16_t(at.y), what, int16_t(side), frame, 0, -1, u.medals, u.blessed,
                   u.diseased, u.poisoned, 0, u.paralyzed);
    bsDrawDigits(at, column, i);
}

// Integer division rounds down to the start of the group: current unit 6 gives 4, so units 4-7
// hold the inner column until all four are beaten.
int bsFirstShown(int column) { return gShow.playback.current(column) / 4 * 4; }

void bsDrawColumn(int column) {
    const int first = bsFirstShown(column);
    // Two groups at most are in view, the fighting one and the one behind it. Later units wait
    // until bsFirstShown moves on.
    for (int i = first; i < first + 8 && i < gShow.playback.count(column); ++i) bsDrawUnit(column, i, first);
}

void bsDraw(int32_t id, int32_t, int32_t, int32_t) {
    if (!gShow.open) return;
    if (id == kBsAttackerColumns) bsDrawColumn(0);
    else if (id == kBsDefenderColumns) bsDrawColumn(1);
}

void bsShow() {
    xDisplay.xPresent();
}

// The time is passed on in tenths, and never as 0: 30 becomes 3, and 5 becomes 1 rather than no
// wait.
void bsHold(int ms) {
    if (ms > 0) xTimer.xWait(int16_t(std::max(1, ms / 10)), 2, 0);
}

// One animation over a unit's slot: its frames from bitmap 86.
void bsAnimate(int kind, int column, int i) {
    // `still` is the one frame shown when there is no delay, -1 for none; `row` is the y of the
    // strip in the bitmap; `stays` tells whether the unit is still standing afterwards or its slot
    // is cleared.
    struct Look {
        int kind, first, last, still, w, h, row;
        bool stays;
    };
    static const Look looks[] = {
        {0, 0, 4, -1, 48, 48, 0, true},    {1, 0, 11, 8, 49, 54, 48, false},  {2, 0, 11, 11, 49, 54, 102, false},
        {3, 0, 11, 11, 49, 54, 156, false}, {4, 0, 11, 9, 49, 54, 264, false}, {5, 0, 11, 9, 49, 54, 210, false},
        {6, 0, 11, 4, 49, 54, 318, false},  {8, 0, 11, 9, 49, 54, 426, false}, {12, 0, 11, 9, 49, 54, 426, true},
        {9, 0, 2, 2, 49, 48, 264, true},    {10, 0, 4, 3, 49, 48, 210, true},
    };
    const Look* look = nullptr;
    for (const Look& l : looks)
        if (l.kind == kind) look = &l;
    // A kind without an entry, such as 7, draws nothing.
    if (!look) return;
    // The group the unit stands in (a fall has already moved the current unit on).
    const int first = i / 4 * 4;
    // Unit 3 falling while the current unit is already 4 gives first 0, so it is still drawn in
    // row 3 of the inner column.
    const BsPlace at = bsSlot(column, i, first);
    const bool slow = gShow.delay > 0;
    // The 54-high strips follow the delay: at delay 3 a frame holds 70 ms, or 80 for kind 6. The
    // 48-high ones hold 30 ms whatever the delay.
    const int frameMs = look->h == 54 ? (gShow.delay + (kind == 6 ? 5 : 4)) * 10 : 30;
    auto frame = [&](int f) {
        // The unit is painted again under each frame, otherwise the frame before it would show
        // through.
        bsDrawUnit(column, i, first, true);
        // Kind 0 starts one cell into its row and has cells 48 wide, so its frame 0 is at x 48;
        // the others start at 0 in cells of 49.
        const int sx = kind == 0 ? 48 + 48 * f : 49 * f;
        xTransBmap(kBsSheet, sx, look->row, look->w, look->h, at.x, at.y);
        bsShow();
        bsHold(frameMs);
    };
    if (slow) {
        for (int f = look->first; f <= look->last; ++f) frame(f);
    } else if (look->still >= 0) {
        frame(look->still);
    }
    if (look->stays) bsDrawUnit(column, i, first, true);
    else xFillRect(at.x, at.y, kBsColumnStep, kBsSlotStep, kBsGround);
}

// The next group of a column slides in when a group of four is beaten.
void bsSlide(int column) {
    const int index = gShow.playback.current(column);
    // The playback has already moved on when this is called after a death. Only a multiple of four
    // means that a whole group is gone; an index at the count means that nobody is left to slide
    // in.
    if (index % 4 != 0 || index >= gShow.playback.count(column)) return;
    const BsPlace area = bsPlaceOf(column ? kBsDefenderColumns : kBsAttackerColumns);
    if (gShow.delay > 0) {
        const int steps = 4 * gShow.delay;
        // Whole pixels, rounded down: delay 1 gives 4 steps of 49 / 5 = 9, ending at 36, and delay
        // 10 gives 40 steps of 1. The slide stops short of the 49 needed, and the column drawing
        // after the loop puts the units in their final place.
        const int step = kBsColumnStep / (steps + 1);
        for (int s = 1; s <= steps; ++s) {
            // Attackers move right from the outer column and defenders left, both towards the
            // middle.
            const int shift = (column == 0 ? 1 : -1) * step * s;
            const int x = column == 0 ? area.x : area.x + kBsColumnStep;
            xFillRect(area.x, area.y, 2 * kBsColumnStep, kBsColumnHeight, kBsGround);
            for (int i = index; i < index + 4 && i < gShow.playback.count(column); ++i) {
                const BattleUnit& u = bsUnit(column, i);
                const int16_t what =
                    u.type == kHeroArmyType ? int16_t(kHeroArmyType + u.heroFigure) : int16_t(u.type);
                drawArmyFigure(int16_t(x + shift), int16_t(area.y + (i - index) * kBsSlotStep), what,
                               int16_t(bsColumnSide(column)), int16_t(kBsSlotFrame + bsColumnSide(column)));
            }
            bsShow();
            bsHold(30);
        }
    }
    xFillRect(area.x, area.y, 2 * kBsColumnStep, kBsColumnHeight, kBsGround);
    // Brings back what the slide left out: the digits, the highlight and the group behind.
    bsDrawColumn(column);
}

void bsCue(int cue) {
    if (gShow.delay > 0 && cue >= 0) playSoundCue(cue, 0);
}

// The popup goes before the finish, so that a screen opened by the finish is not the one closed
// here. It is left alone when another screen is on top.
void bsCloseAndFinish() {
    if (bsOnTop()) xScreenStack.xClosePopup();
    gShow.closed = true;
    finishBattleDisplay();
}

// `human` is the wait when a human side plays with no other player, `single` when the one player
// watches a computer side. With several players there is no wait. Input ends the wait early.
void bsWaitThenClose(int human, int single) {
    int wait = 0;
    if (playerCount() <= 1 && isHumanSide(gShow.side)) wait = human;
    else if (playerCount() == 1) wait = single;
    if (wait > 0) xTimer.xWaitOrInput(int16_t(wait), 0);
    bsCloseAndFinish();
}

void bsShowResult(const PlaybackStep& step) {
    // No defending units were in the record, so a victory gets its own text.
    const bool none = gShow.playback.count(1) == 0;
    const int text = step.won ? (none ? kBsWonEmptyText : kBsWonText) : kBsLostText;
    xSetCtrlText(kBsResult, xTextTable.xGetText(text, 0));
    if (step.won && gShow.result.plunder != 0)
        xSetCtrlText(kBsPlunder,
                     formatTextName(xTextTable.xGetText(kBsPlunderText, 0), formatGold(gShow.result.plunder)).c_str());
    xScreenStack.xRedrawDirty();
    bsShow();
    // Called before the mode is looked at, because most modes close the display from here and the
    // hook would otherwise run after the finish.
    if (gStepHook) gStepHook(step);
    switch (gCombatOptions.modeB) {
        case 0:
            // Here a lone human player gets no time limit: the popup stays until a click, Space or
            // Escape closes it.
            if (playerCount() <= 1 && isHumanSide(gShow.side)) {
                gShow.finished = true;
                return;
            }
            bsWaitThenClose(0, 10);
            return;
        case 1: bsWaitThenClose(30, 10); return;
        case 2: bsWaitThenClose(15, 5); return;
        default: bsCloseAndFinish(); return;
    }
}

// Records and draws one step. The step is stored before it is drawn, so the hook finds it already
// in the list.
void bsPlayStep() {
    const PlaybackStep step = gShow.playback.next();
    if (step.what == PlaybackWhat::None) {
        // Nothing left without an outcome: the result's own.
        PlaybackStep end;
        end.what = PlaybackWhat::Result;
        end.won = gShow.result.outcome == 1;
        gShow.steps.push_back(end);
        bsShowResult(end);
        return;
    }
    gShow.steps.push_back(step);
    switch (step.what) {
        case PlaybackWhat::Enter: bsDrawColumn(step.column); break;
        case PlaybackWhat::Hit:
        case PlaybackWhat::Halve:
            bsCue(step.cue);
            bsAnimate(step.animation, step.column, step.unit);
            bsCue(step.secondCue);
            break;
        case PlaybackWhat::Death:
            bsCue(step.cue);
            bsAnimate(step.animation, step.column, step.unit);
            // The slide must follow the fall, which still needs the old group's place. The column
            // is then drawn again to move the highlight to the next unit.
            bsSlide(step.column);
            bsDrawColumn(step.column);
            break;
        // Returns here because bsShowResult has presented the screen and called the hook itself,
        // and may have closed the display.
        case PlaybackWhat::Result: bsShowResult(step); return;
        default: break;
    }
    bsShow();
    if (gStepHook) gStepHook(step);
}

void bsTick() {
    if (!gShow.started || gShow.finished || gShow.closed) return;
    const int before = gShow.ticks++;
    // At delay 2 the counts 0 and 1 are passed over and the third tick plays a step; at delay 0
    // every tick does.
    if (before < gShow.delay) return;
    gShow.ticks = 0;
    bsPlayStep();
}

void bsHelpRow(const xcEvent& ev) {
    const int x = ev.localX, y = ev.localY;
    // Outside the two label strips, or beyond the six rows of 40 (190-429), a press explains
    // nothing.
    if (!((x >= 20 && x <= 119) || (x >= 500 && x <= 599)) || y < kBsHelpTop || y > 429) return;
    const int row = std::min((y - kBsHelpTop) / kBsHelpRow, kBsHelpRows - 1);
    EffectRecord e{};
    e.opcode = int16_t(kBsHelpOpcode[row]);
    std::string title, body;
    describeEffect(e, title, body);
    if (!body.empty()) openTextPopupScreen(title.c_str(), body.c_str(), ev.x, ev.y);
}

uint16_t bsEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_TICK:
            bsTick();
            return gShow.closed ? 1 : 0;
        case xEV_KEY:
            if (ev->id == 19) {
                xSaveScreenShot();
            } else if (ev->id == 27) {
                bsCloseAndFinish();
            } else if (ev->id == 32) {
                // The steps still to come are played one per tick, without cues. With the result
                // already up there is nothing to hurry, so Space closes.
                gShow.delay = 0;
                if (gShow.finished) bsCloseAndFinish();
            }
            return gShow.closed ? 1 : 0;
        case xEV_HOT_PRESSED:
            if (ev->id == kBsArea && !(ev->value & 1)) bsHelpRow(*ev);
            return 0;
        case xEV_HOT_RELEASED:
            if (ev->id != kBsArea) return 0;
            // Bit 0 of the value marks the right button. The order of the tests matters: the
            // release belonging to the starting press must be used up before a started playback
            // reads a release as a wish to close.
            if (ev->value & 1) {
                openCombatOptionsScreen();
            } else if (gShow.startPress) {
                gShow.startPress = false;
            } else if (gShow.started) {
                bsCloseAndFinish();
            } else {
                gShow.started = true;
            }
            return gShow.closed ? 1 : 0;
        default: commonScreenEvent(*ev, kHelpStep); return 0;
    }
}

void bsRefresh(xcScreen*) {
    xShowCtrl(kBsArea);
    xSetCtrlState(kBsArea, 0);
    xScreenStack.xRedrawDirty();
}

// Code 6 reads the delay option again, so a changed setting takes effect during the playback; it
// also undoes a delay that Space had set to 0. Code 3 stops the opening cue and still goes on to
// the standard handling.
void bsNotify(int32_t code) {
    if (code == 3) stopSoundCue(0);
    if (code == 6) {
        gShow.delay = std::clamp<int>(gCombatOptions.delay, 0, 10);
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
        return;
    }
    standardScreenNotify(code);
}

void bsFill() {
    const BattleRecord& r = gShow.record;
    const int att = std::clamp<int>(r.attackerSide, 0, kSidesWithNeutral - 1);
    const int def = std::clamp<int>(r.defenderSide, 0, kSidesWithNeutral - 1);
    xSetCtrlText(kBsAttackerName, rec::nameOf(g.Side[att].name).c_str());
    xSetCtrlText(kBsDefenderName, rec::nameOf(g.Side[def].name).c_str());
    xSetCtrlImage(kBsAttackerShield, kBsShieldFrame + att);
    xSetCtrlImage(kBsDefenderShield, kBsShieldFrame + def);
    xSetCtrlText(kBsResult, "");
    xSetCtrlText(kBsPlunder, "");
    xSetCtrlText(kBsAttackerNet, bonusLabel(gShow.final.v[0], true).c_str());
    xSetCtrlText(kBsDefenderNet, bonusLabel(gShow.final.v[1], true).c_str());
    const StackBonusRecord* own[2] = {&gShow.attacker, &gShow.defender};
    const int limits[3] = {gGameRules.LeadershipChaosLimit.low, gGameRules.MoraleFearLimit.low,
                           gGameRules.FortifySiegeLimit.low};
    const int bonusField[3] = {kSbLeadership, kSbMorale, kSbFortify};
    const int penaltyField[3] = {kSbChaos, kSbFear, kSbSiege};
    for (int s = 0; s < 2; ++s) {
        const StackBonusRecord& mine = *own[s];
        // A penalty comes from the other stack, set against one's own bonus: for the defender (s
        // 1) and k 2, the attacker's siege meets the defender's fortify, shown in controls 33 and
        // 47.
        const StackBonusRecord& theirs = *own[1 - s];
        for (int k = 0; k < 3; ++k) {
            xSetCtrlText((s ? kBsDefenderBonus : kBsAttackerBonus) + k, bonusLabel(mine.v[bonusField[k]], false).c_str());
            const PenaltyLabels p = penaltyLabels(theirs.v[penaltyField[k]], mine.v[bonusField[k]],
                                                  std::clamp(limits[k], -10, 0), s == 0 && k == 0);
            xSetCtrlText((s ? kBsDefenderPenalty : kBsAttackerPenalty) + k, p.main.c_str());
            xSetCtrlText((s ? kBsDefenderPaired : kBsAttackerPaired) + k, p.paired.c_str());
        }
    }
}

// Flag 0 is the dialog's "Battle screen": off, no battle is shown whoever
// fights; flags 1-6 choose by the two sides' kinds.
bool bsShown(int side) {
    const BattleRecord& r = battleState().record[side];
    if (!gCombatOptions.flag[0]) return false;
    if (!gCombatOptions.flag[battleShowFlag(r.attackerSide, r.defenderSide)]) return false;
    const MapCell* cell = mapCellAt(r.targetX, r.targetY);
    // With the hidden map on, a square that is not on the map counts as unexplored and hides the
    // battle; the fog test lets such a square pass.
    if (hiddenMapOn() && (!cell || !cell->exploredBy(g.viewingSide))) return false;
    if (fogOn() && cell && cell->fogged()) return false;
    return true;
}

void bsStartMode() {
    const bool humanAlone = playerCount() <= 1 && isHumanSide(gShow.side);
    const bool single = playerCount() == 1;
    int wait = 0;
    switch (gCombatOptions.modeA) {
        case 0:
            // `started` stays false, so ticks play nothing until a left release in bsEvent sets
            // it.
            if (humanAlone) return;  // waits for a click
            wait = single ? 10 : 0;
            break;
        case 1: wait = humanAlone ? 30 : single ? 10 : 0; break;
        case 2: wait = humanAlone ? 15 : single ? 5 : 0; break;
        default: break;
    }
    // A click or a key ends the wait early and is taken as what it means
    // here: a left press starts (its release is spent), Escape leaves,
    // Space hurries.
    const xcEvent* ev = wait > 0 ? xTimer.xWaitOrInput(int16_t(wait), 0) : nullptr;
    // Set before the event is looked at, as the playback starts whether the wait ran out or was
    // cut short.
    gShow.started = true;
    if (!ev) return;
    if (ev->type == xEV_HOT_PRESSED && ev->id == kBsArea && !(ev->value & 1)) gShow.startPress = true;
    if (ev->type == xEV_KEY && ev->id == 32) gShow.delay = 0;
    if (ev->type == xEV_KEY && ev->id == 27) bsCloseAndFinish();
}

}  // namespace

// A defender outside the ordinary sides counts as neutral and is never asked whether it is human.
// A computer side attacking a human one gives 4, attacking a neutral one 6.
int battleShowFlag(int attacker, int defender) {
    const bool humanAttacker = isHumanSide(attacker);
    if (defender < 0 || defender >= kSides) return humanAttacker ? 3 : 6;
    const bool humanDefender = isHumanSide(defender);
    if (humanAttacker) return humanDefender ? 1 : 2;
    return humanDefender ? 4 : 5;
}

bool openBattleDisplay(int side) {
    if (side < 0 || side >= kSides) return false;
    gShow = BattleShow{};
    gShow.side = side;
    const BattleState& b = battleState();
    gShow.record = b.record[side];
    gShow.result = b.result[side];
    gShow.attacker = b.attackerBonus[side];
    gShow.defender = b.defenderBonus[side];
    gShow.final = b.finalBonus[side];
    gShow.delay = std::clamp<int>(gCombatOptions.delay, 0, 10);
    gShow.playback.start(gShow.record, gShow.result);
    // Passed before deciding whether to show the battle. The early exits below pass barrier 1 as
    // well, so a machine that shows nothing goes through the same two barriers as one that does.
    bsBarrier(0);
    if (!bsShown(side)) {
        bsBarrier(1);
        redrawEventMessages();
        return false;
    }
    const BattleRecord& r = gShow.record;
    MapView& view = mainMapView();
    if (view.isSetUp()) view.centreOn(r.targetX, r.targetY, 0, 0);
    if (xScreenStack.xGetScreenId() == kMainGameScreen) {
        if (mainStrategicMap().isSetUp()) mainStrategicMap().draw(true, -1, -1);
        // The map beside the display shows the battle's ground as the game
        // stands (the battle is applied), not the view drawn before it: the
        // map is not drawn again while a popup is on top.
        if (view.isSetUp()) view.render();
    }
    // Open before the popup comes up: its first drawing paints the columns.
    gShow.open = true;
    if (openScreenPopupOverMap(kBattleLayout, bsEvent, bsRefresh, standardScreenCursor, bsNotify, bsDraw) != 0) {
        gShow.open = false;
        bsBarrier(1);
        redrawEventMessages();
        return false;
    }
    xLog(1, "battle display: side %d against %d at (%d, %d)\n", r.attackerSide, r.defenderSide, r.targetX,
         r.targetY);
    playSoundCue(0, 0);
    // From here on the popup is up and closing it owes the finish; the failed opening above must
    // not leave this set.
    gShow.finishPending = true;
    xScreenStack.xDrawPopupFrame();
    bsFill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    bsStartMode();
    // The display is modal: the attacker's wait goes on once it has closed.
    if (!gShow.closed) xTavr.xMessageLoop();
    // Closed by someone else (every popup closed): the finish still runs.
    if (!gShow.closed) {
        gShow.closed = true;
        finishBattleDisplay();
    }
    return true;
}

void finishBattleDisplay() {
    if (!gShow.finishPending) return;
    // Cleared before anything else runs, so a second call made from within the finish returns at
    // once.
    gShow.finishPending = false;
    gShow.open = false;
    bsBarrier(1);
    redrawEventMessages();
    finishBattleForSide(gShow.side);
}

bool battleDisplayOpen() { return gShow.open; }
bool battleDisplayStarted() { return gShow.started; }
bool battleDisplayFinished() { return gShow.finished; }
int battleDisplayDelay() { return gShow.delay; }
const BattlePlayback& battleDisplayPlayback() { return gShow.playback; }
const std::vector<PlaybackStep>& battleDisplaySteps() { return gShow.steps; }
void setBattleDisplayStepHook(BattleDisplayStepHook hook) { gStepHook = hook; }
