/*
 * Gives each ruin its guardian and content during game set-up, and keeps track of which sides know
 * which ruins. setUpRuinContents fetches a ruin's file record through readRuinSetup, decides
 * whatever the marks in gItemSetup leave open, and sets those marks so that a later call does not
 * roll again. Knowledge is one bit per side in a ruin's knownBy: initRuinKnowledge sets the
 * starting bits from the hidden flags, so it has to run after the contents are decided. During
 * play learnNearbyRuin picks a ruin in range and hands it to revealRuinToSide, which sets the bit
 * and tells the player.
 */
#include "game/state/ruin_setup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "game/state/data_dir.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/map_file.h"
#include "game/state/move_undo.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

ItemSetupMarks gItemSetup;

namespace {

constexpr uint8_t kOptionRuinDefaults = 0x80;  // g.Options byte 7
constexpr int kStatusTenths = 20;

// The stored counts are held to the table sizes, so a negative or oversized count cannot take a
// loop past the arrays.
int ruinCount() { return std::clamp<int>(g.nRuin, 0, kRuins); }
int itemCount() { return std::clamp<int>(g.nItem, 0, kItems); }

// The guardians 0-7 by ascending strength; equal strengths keep their order.
std::vector<int> guardiansByStrength() {
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return g.guardian[a].strength < g.guardian[b].strength; });
    return order;
}

// The roll is a position in the strength order, not a guardian number. Difficulty 0 gives
// positions 0-1, 1 gives 0-4, 2 gives 0-7, 3 gives 3-7 and 4 gives 6-7.
int guardianByDifficulty(int difficulty) {
    static const int16_t kRoll[5][2] = {{2, -1}, {5, -1}, {8, -1}, {5, 2}, {2, 5}};
    int d = std::clamp(difficulty, 0, 4);
    int position = xRollDice(1, kRoll[d][0], kRoll[d][1]);
    return guardiansByStrength()[std::clamp(position, 0, 7)];
}

void chooseGold(RuinRecord& r, const RuinFileRecord& f) {
    r.content = kRuinGold;
    // A valuable ruin is hidden without drawing a die; otherwise rolls of 1 to 19 in 100 hide it.
    r.hidden = f.valuable ? 1 : (xRollDice(1, 100, 0) < 20 ? 1 : 0);
}

// An item for the ruin: not placed, not a side-colour artifact, and
// valuable when the ruin takes only those. False when there is none.
bool chooseItem(int ruin, RuinRecord& r, const RuinFileRecord& f) {
    std::vector<int> candidates;
    for (int i = 0; i < itemCount(); ++i)
        if (!gItemSetup.itemPlaced[i] && !getItemColourSide(i) && (!f.valuable || g.Item[i].valueClass > 1))
            candidates.push_back(i);
    if (candidates.empty()) return false;
    // One draw over the gathered list makes every candidate equally likely; the -1 turns 1..size
    // into an index.
    int item = candidates[xRollDice(1, int16_t(candidates.size()), -1)];
    ItemRecord& it = g.Item[item];
    it.setState(kItemInRuin);
    it.holder = int16_t(ruin);
    it.x = it.y = -1;
    // Without this mark a later ruin in the same pass could draw the same item.
    gItemSetup.itemPlaced[item] = 1;
    r.content = kRuinItem;
    r.itemOrAllies = uint8_t(item);
    r.hidden = it.valueClass > 1 ? 1 : 0;
    return true;
}

void chooseContent(int ruin, RuinRecord& r, const RuinFileRecord& f) {
    // A position in this array is also the case number below, so the two must keep the same order.
    const uint8_t allowed[7] = {f.allowMana, f.allowGold, f.allowItem, f.allowSage,
                                f.allowAllies, f.allowNothing, f.allowReward};
    std::vector<int> choices;
    for (int c = 0; c < 7; ++c)
        if (allowed[c]) choices.push_back(c);
    // With nothing allowed the choice is 1, which has no case of its own and reaches the default,
    // gold.
    int choice = choices.empty() ? 1 : choices[xRollDice(1, int16_t(choices.size()), -1)];
    switch (choice) {
        case 0:
            chooseGold(r, f);
            // chooseGold is called for its hidden roll; the content it sets must then be
            // overwritten, so this line comes second.
            r.content = kRuinMana;
            break;
        case 2:
            if (!chooseItem(ruin, r, f)) chooseGold(r, f);
            break;
        case 3:
            r.content = kRuinSage;
            // This replaces the guardian that setUpRuinContents has just stored, which is why
            // guardians are decided before contents.
            r.guardian = -2;
            break;
        case 4:
            r.content = kRuinAllies;
            r.guardian = -2;
            // Rolls of 20 to 100 store 8 or 9; the other 19 in 100, and valuable ruins without a
            // roll, store 10 or 11 and are hidden.
            if (!f.valuable && xRollDice(1, 100, 0) > 19) {
                r.itemOrAllies = uint8_t(xRollDice(1, 2, 7));
            } else {
                r.hidden = 1;
                r.itemOrAllies = uint8_t(xRollDice(1, 2, 9));
            }
            break;
        case 5:
            r.content = kRuinNothing;
            break;
        case 6:
            r.content = kRuinReward;
            rec::setName(r.rewardName, rec::nameOf(f.rewardName).c_str());
            std::memcpy(r.rewardValue, f.rewardValue, sizeof r.rewardValue);
            if (f.valuable) r.hidden = 1;
            break;
        default:
            chooseGold(r, f);
            break;
    }
}

}  // namespace

void clearItemSetupMarks() { gItemSetup = ItemSetupMarks{}; }

void readRuinSetup(int n, RuinFileRecord& out) {
    out = RuinFileRecord{};
    uint8_t byDefault = (g.Options.byte[7] & kOptionRuinDefaults) ? 1 : 0;
    out.guardianChoice = -1;
    out.allowMana = byDefault;
    out.allowGold = out.allowItem = out.allowSage = out.allowAllies = 1;
    out.allowNothing = 0;
    std::fill(std::begin(out.flags), std::end(out.flags), byDefault);
    rec::RecordReader f;
    int16_t count = 0;
    // The record is read into a local first, so an absent or short file, or an index beyond the
    // count, leaves the defaults in `out` whole.
    RuinFileRecord read{};
    // A two-byte count precedes the records, so record n starts at 2 + n * the record size. The
    // tests depend on their order: the count must be read before n is compared with it.
    if (n >= 0 && f.openIfPresent("RUIN.DAT", kFolderScenario) && f.remaining() >= 2 && f.record(count) && n < count &&
        f.seek(2 + size_t(n) * sizeof(RuinFileRecord)) && f.remaining() >= sizeof(RuinFileRecord) && f.record(read))
        out = read;
    if (out.guardianChoice < -2 || out.guardianChoice > 7) out.guardianChoice = -1;
}

void setUpRuinContents(int difficulty) {
    for (int i = 0; i < ruinCount(); ++i) {
        RuinRecord& r = g.Ruin[i];
        RuinFileRecord f;
        readRuinSetup(r.fileIndex, f);
        if (!gItemSetup.ruinGuardianDecided[i]) {
            // The file's codes are not the stored ones: -2 is stored as -1, -1 asks for a roll by
            // difficulty, and 0 to 7 are taken as they are.
            r.guardian = f.guardianChoice == -2 ? -1
                         : f.guardianChoice == -1 ? int16_t(guardianByDifficulty(difficulty))
                                                  : f.guardianChoice;
            gItemSetup.ruinGuardianDecided[i] = 1;
        }
        if (!gItemSetup.ruinContentDecided[i]) {
            chooseContent(i, r, f);
            gItemSetup.ruinContentDecided[i] = 1;
        }
    }
    // chooseItem passes over side-colour artifacts itself, so this pass matters for ruins whose
    // content was already marked as decided.
    for (int i = 0; i < ruinCount(); ++i) {
        RuinRecord& r = g.Ruin[i];
        if (r.content == kRuinItem && getItemColourSide(r.itemOrAllies)) {
            r.content = kRuinGold;
            r.itemOrAllies = 0;
        }
    }
}

int findRuinByName(const char* name) {
    if (!name) return -1;
    // The comparison is case-sensitive, unlike the duplicate check made when RUIN.DAT is read.
    for (int i = 0; i < ruinCount(); ++i)
        if (rec::nameOf(g.Ruin[i].name) == name) return i;
    return -1;
}

void revealRuinToSide(int side, int ruin, int mode, const char* text) {
    if (side < 0 || side >= kSides || ruin < 0 || ruin >= ruinCount()) return;
    RuinRecord& r = g.Ruin[ruin];
    bool changed = false;
    if (ruinKnowledgeOn() && !((r.knownBy >> side) & 1)) {
        r.knownBy = uint8_t(r.knownBy | (1u << side));
        changed = true;
    }
    if (hiddenMapOn()) {
        // The 3 by 3 rectangle starts one square up and left, which centres it on the ruin. It
        // counts as a change even when the side already knew the ruin.
        exploreRect(side, r.x - 1, r.y - 1, 3, 3);
        changed = true;
    }
    if (changed) rebuildMapOwnership();
    // Knowledge and exploration are updated before this return, so sides other than the viewing
    // one learn silently.
    if (side != g.viewingSide || mode == 0) return;
    if (mode == 2)
        presenter().addStatusMessage(text ? text : "", kStatusTenths);
    else if (isHumanSide(side))
        presenter().openRuinNoticeScreen(ruin, text ? text : "");
}

bool learnNearbyRuin(int side, int x, int y, int distance) {
    uint8_t& counter = g.sideReserve[kRuinLearnCounterByte];
    // The counter advances before any test, so even calls that are turned down move the cycle on.
    // With distance 3, the calls that leave it at 0, 1 or 2 go on to search; a distance of 10 or
    // more always passes this test.
    counter = uint8_t((counter + 1) % 10);
    if (side < 0 || side >= kSides) return false;
    uint8_t both = kOptionRuinKnowledge | kOptionLearnNearbyRuins;
    if ((g.Options.byte[7] & both) != both || counter >= distance) return false;
    for (int i = 0; i < ruinCount(); ++i) {
        const RuinRecord& r = g.Ruin[i];
        if ((r.knownBy >> side) & 1) continue;
        if (std::abs(r.x - x) + std::abs(r.y - y) > distance) continue;
        std::string name = rec::nameOf(r.name);
        std::string text = formatTextName(xTextTable.xGetText(kRuinLearntText, 0), name.c_str());
        revealRuinToSide(side, i, 2, text.c_str());
        clearMoveUndo();
        return true;
    }
    return false;
}

void initRuinKnowledge() {
    // With ruin knowledge off, the knownBy bits stay as they were.
    if (!ruinKnowledgeOn()) return;
    for (int i = 0; i < ruinCount(); ++i)
        if (g.Ruin[i].hidden) g.Ruin[i].knownBy = 0;
    for (int s = 0; s < kSides; ++s) {
        if (!sideInPlay(s)) continue;
        int home = g.Side[s].homeCity;
        if (home < 0 || home >= std::clamp<int>(g.nCity, 0, kCities) || g.City[home].status == 0) continue;
        const MapCell* hc = mapCellAt(g.City[home].x, g.City[home].y);
        // Area 0 is left out, or a home city there would match every hidden ruin whose cell is
        // also in area 0.
        if (!hc || hc->area() == 0) continue;
        for (int i = 0; i < ruinCount(); ++i) {
            RuinRecord& r = g.Ruin[i];
            const MapCell* rc = mapCellAt(r.x, r.y);
            if (r.hidden && rc && rc->area() == hc->area()) r.knownBy = uint8_t(r.knownBy | (1u << s));
        }
    }
    rebuildMapOwnership();
}
