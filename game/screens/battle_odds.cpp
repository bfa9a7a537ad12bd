/*
 * Runs two popups about the current side's selected stack: the odds of an attack and the stack's
 * bonuses. For the odds, the advisor's picture and verdict file are loaded, trial battles are
 * summed, and their average picks sentences that are joined into the text box. For the strength,
 * the bonuses are computed into a file-level record before the popup opens; texts are then set
 * from it and the badges are drawn from it on redraw. Both popups keep what they show in globals
 * here, which the callbacks read.
 */
#include "game/screens/battle_odds.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/display_random.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"

namespace {

// --- the odds -------------------------------------------------------------

enum : int32_t { kBoPicture = 2, kBoClose = 3, kBoVerdict = 4 };
constexpr int kBoAdvisorBitmap = 89, kBoAdvisorFrame = 98;
// Both the number of trial calls and the divisor of their sum, so the two stay in step when it
// changes.
constexpr int kBoTrialRuns = 10;
struct OddsShown {
    VerdictFile file{};
    int average = -1;
    std::string text;
};
// The average stays -1 from the start of an opening until the trials are done, so a failed opening
// leaves no old verdict behind.
OddsShown gOdds;

void boRefresh(xcScreen*) {
    xSetCtrlState(kBoClose, 0);
    xScreenStack.xRedrawDirty();
}

void boDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kBoPicture) drawFramedPicture(kBoAdvisorFrame, x, y);
}

uint16_t boEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kBoClose) {
        xScreenStack.xClosePopup();
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void boNotify(int32_t code) {
    // Code 4 is handled here alone and not passed on. The average and the text outlive the file,
    // so the accessors below still answer after the screen has gone.
    if (code == 4) {
        // The verdict file's copy goes with the screen.
        gOdds.file = VerdictFile{};
        return;
    }
    standardScreenNotify(code);
}

// --- the stack strength ---------------------------------------------------

enum : int32_t {
    kSsLeadership = 8, kSsMorale = 9, kSsFortify = 10, kSsChaos = 11, kSsFear = 12, kSsSiege = 13,
    kSsSpecials = 14, kSsSlayingsLeft = 15, kSsSlayingsRight = 16,
};
constexpr int kSsNoSlayingText = 491;

// Pairs a text number with the index of its value in the bonus record; the tables' order is the
// order of telling, not that of the record's fields.
struct StrengthPart {
    int text, field;
};
// The specials: weakening, acid, lightning, resistance.
constexpr StrengthPart kSsSpecialParts[] = {
    {412, kSbHitsReduction}, {396, kSbAcid}, {397, kSbLightning}, {399, kSbResistance}};
// The slayings, in the order they are told.
constexpr StrengthPart kSsSlayingParts[] = {{403, kSbSlaying}, {404, kSbSlaying + 1}, {405, kSbSlaying + 2},
                                            {406, kSbSlaying + 3}, {410, kSbSlaying + 7}, {408, kSbSlaying + 5},
                                            {407, kSbSlaying + 4}, {409, kSbSlaying + 6}};

// Kept at file level because ssDraw reads it again on later redraws, long after
// openStackStrengthScreen has returned.
StackBonusRecord gStrength{};

void ssDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    struct Badge {
        int32_t control;
        int field;
        bool second;
    };
    static constexpr Badge kBadges[] = {{kSsLeadership, kSbLeadership, false}, {kSsMorale, kSbMorale, false},
                                        {kSsFortify, kSbFortify, false},       {kSsChaos, kSbChaos, true},
                                        {kSsFear, kSbFear, true},              {kSsSiege, kSbSiege, true}};
    for (const Badge& b : kBadges) {
        // Ids that match no badge fall out of the loop and draw nothing, so the text labels need
        // no case here.
        if (b.control != id) continue;
        // Only a bonus the stack has is shown, signed on its plate.
        const int value = gStrength.v[b.field];
        if (value > 0) drawNumberBadge(0, x, y, value, b.second, true, true);
        return;
    }
}

void ssRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

uint16_t ssEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            // Key 19 takes the screenshot step and leaves the popup up; other keys close it.
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            // An outside press with another value is swallowed without closing the popup.
            if (ev->value == 0) xScreenStack.xClosePopup();
            return 0;
        default: commonScreenEvent(*ev, kTickStep | kHelpStep); return 0;
    }
}

// Needs the popup open, since it writes to its labels. The badges hold no text, so they are marked
// dirty for ssDraw to paint; the loop relies on the ids from leadership (8) to siege (13) being
// consecutive.
void ssFill() {
    const StackStrengthLines lines = stackStrengthLines(gStrength);
    xSetCtrlText(kSsSpecials, lines.specials.c_str());
    xSetCtrlText(kSsSlayingsLeft, lines.slayingsLeft.c_str());
    xSetCtrlText(kSsSlayingsRight, lines.slayingsRight.c_str());
    for (int32_t id = kSsLeadership; id <= kSsSiege; ++id) xMarkCtrlDirty(id);
}

}  // namespace

std::string battleOddsVerdict(const VerdictFile& file, int average) {
    average = std::clamp(average, 0, 10);
    // An average of 7 gives its class's opening, the joining phrase and the closing at
    // kVerdictFirstClosing + 7; an average of 5 gives the opening and closing with one blank
    // between them.
    std::string text = verdictString(file, verdictOpening(average));
    if (average != 5) text += " " + verdictString(file, kVerdictJoin);
    text += " " + verdictString(file, kVerdictFirstClosing + average);
    return text;
}

bool readSideVerdictFile(int side, VerdictFile& file) {
    if (side < 0 || side >= kSides) return false;
    const std::string picture = rec::nameOf(g.Side[side].pictureName);
    // The name comes from the game record and becomes part of a file name, so it is checked before
    // the path is built.
    if (!isPlainName(picture.c_str())) return false;
    return readVerdictFile(verdictFileName(picture).c_str(), kFolderAdvisor, file);
}

void showBattleOdds(int average) {
    gOdds.average = std::clamp(average, 0, 10);
    gOdds.text = battleOddsVerdict(gOdds.file, gOdds.average);
    xSetTextBoxText(kBoVerdict, gOdds.text.c_str());
}

bool openBattleOddsScreen(int x, int y) {
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return false;
    gOdds.average = -1;
    gOdds.text.clear();
    pictures().load(kBoAdvisorBitmap, rec::nameOf(g.Side[side].pictureName).c_str(), kFolderAdvisor);
    // Read before the popup opens, so that a missing or malformed file ends here with nothing on
    // screen.
    if (!readSideVerdictFile(side, gOdds.file)) return false;
    if (openScreenPopup(kBattleOddsLayout, boEvent, boRefresh, standardScreenCursor, boNotify, boDraw) != 0) return false;
    int wins = 0;
    // Only this machine's player sees the odds: the trials draw on the
    // display's generator, so the game's dice and local generator do not move.
    for (int i = 0; i < kBoTrialRuns; ++i) wins += simulateBattle(side, x, y, BattleDice::on(displayGenerator()));
    // Integer division rounds down: trials summing to 57 show the verdict for 5. The text box
    // belongs to the popup, so this has to follow the opening.
    showBattleOdds(wins / kBoTrialRuns);
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

int shownBattleOddsAverage() { return gOdds.average; }
const std::string& shownBattleOddsText() { return gOdds.text; }

StackStrengthLines stackStrengthLines(const StackBonusRecord& bonus) {
    StackStrengthLines out;
    for (const StrengthPart& p : kSsSpecialParts) {
        const int value = bonus.v[p.field];
        // Parts at zero or below are left out, and the comma is added only when something already
        // stands before it.
        if (value <= 0) continue;
        if (!out.specials.empty()) out.specials += ", ";
        out.specials += formatTextNumber(xTextTable.xGetText(p.text, 0), value);
    }
    int n = 0;
    for (const StrengthPart& p : kSsSlayingParts) {
        const int value = bonus.v[p.field];
        if (value <= 0) continue;
        // n counts the slayings told, not those passed over, so the two lines stay balanced. With
        // three, the first and third go left as "a, c" and the second goes right.
        std::string& line = n % 2 == 0 ? out.slayingsLeft : out.slayingsRight;
        // From the third slaying on, the line chosen already holds one, so it needs a comma.
        if (n >= 2) line += ", ";
        // The record holds tenths: a value of 3 is told as 30%.
        line += formatTextFields("%s: %d%%", {xTextTable.xGetText(p.text, 1), value * 10});
        ++n;
    }
    if (n == 0) out.slayingsLeft = xTextTable.xGetText(kSsNoSlayingText, 0);
    return out;
}

bool openStackStrengthScreen(int x, int y) {
    const int side = g.currentSide;
    if (side < 0 || side >= kSides) return false;
    const StackSelection& sel = gStackSelection[side];
    const int leader = sel.leader;
    // Slot 0 counts as no leader, like a negative slot, so the army record is not read for it.
    if (leader <= 0 || leader >= kArmySlots) return false;
    // The bonuses are worked out at the leader's own square; x and y merely place the popup.
    computeStackBonuses(side, g.Army[leader].x, g.Army[leader].y, gStrength);
    // The point is taken whole or not at all: x 40 with y -1 becomes -1, -1.
    const int32_t px = x >= 0 && y >= 0 ? x : -1, py = x >= 0 && y >= 0 ? y : -1;
    if (openScreenPopup(kStackStrengthLayout, ssEvent, ssRefresh, standardScreenCursor, standardScreenNotify, ssDraw,
                        px, py) != 0)
        return false;
    ssFill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

const StackBonusRecord& shownStackBonuses() { return gStrength; }
