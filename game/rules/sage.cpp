/*
 * Holds one pending sage visit per side and decides what that side may take from it. Recording a
 * visit stores the gem and the ruins on offer; a choice then only sends a message, the refusal
 * functions test such messages against the open visit, and the note functions close it once the
 * effect has been applied. Readers go through openVisit, which ignores a visit from another turn.
 * Map sections are not stored but drawn again whenever needed, so sender and checker must arrive
 * at identical rectangles.
 */
#include "game/rules/sage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/message_senders.h"
#include "game/rules/rule_queries.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_queries.h"
#include "game/state/text_format.h"
#include "game/state/turn_order_record.h"
#include "game/state/turn_seed.h"
#include "game/state/world_lookups.h"

// Feeds the turn seed together with the ruin's index; another value would move every section.
constexpr int kSeedSageSections = 6;

// A ruin of -1 means no visit, and `turn` dates the visit. The offer is a copy taken when the
// visit was recorded, so later searches do not change what may be asked for.
struct SageVisit {
    int16_t army = 0;
    int16_t ruin = -1;
    int16_t gem = 0;
    int32_t turn = -1;
    SageOffer offer;
};

struct SageVisits {
    std::array<SageVisit, 8> side{};
};

namespace {

// Sizes added to a section by the rule RuinSageMapSize 0..4.
constexpr int kSageSectionSizes[5] = {-4, 0, 4, 10, 20};

// Creates the storage on first use; openVisit does not, so merely asking about a visit allocates
// nothing.
SageVisits& visits() {
    if (!gMachine.sage) gMachine.sage = std::make_shared<SageVisits>();
    return *gMachine.sage;
}

bool sageSide(int side) { return side >= 0 && side < kSides; }

// The one test of whether a visit still counts. Comparing turns lets an unused visit lapse without
// anyone clearing it. The pointer leads into the machine's storage and must not be kept across
// clearSageVisits.
SageVisit* openVisit(int side) {
    if (!sageSide(side) || !gMachine.sage) return nullptr;
    SageVisit& v = gMachine.sage->side[size_t(side)];
    return v.ruin >= 0 && v.turn == currentTurn() ? &v : nullptr;
}

// Marks the visit as taken through its ruin; gem and offer remain but can no longer be reached
// through openVisit. Without an open visit it does nothing, so repeated calls do no harm.
void endVisit(int side) {
    if (SageVisit* v = openVisit(side)) v->ruin = -1;
}

int sageRuinTop() { return std::clamp<int>(g.nRuin, 0, kRuins); }

bool sectionEquals(const SageRect& r, int x, int y, int w, int h) {
    return r.x == x && r.y == y && r.width == w && r.height == h;
}

// All four values must match exactly, because a request carries a rectangle and not a section
// number. If two sections are equal, the lower index is returned.
int sectionOf(int sageRuin, int x, int y, int w, int h) {
    SageRect rects[kSageSections];
    sageSections(sageRuin, rects);
    for (int i = 0; i < kSageSections; ++i)
        if (sectionEquals(rects[i], x, y, w, h)) return i;
    return -1;
}

}  // namespace

// The position in this list is the `line` of a knowledge choice, so the order must stay that of
// the ruin table. Once kSageOffers entries are found the search ends, and ruins with higher
// indices are left out even if they lie nearer.
int listSageRuins(int sageRuin, SageOffer& out) {
    out = SageOffer{};
    if (sageRuin < 0 || sageRuin >= sageRuinTop()) return 0;
    const RuinRecord& sage = g.Ruin[sageRuin];
    for (int r = 0; r < sageRuinTop() && out.count < kSageOffers; ++r) {
        const RuinRecord& ruin = g.Ruin[r];
        if (r == sageRuin || ruin.searched || ruin.content < kRuinGold || ruin.content > kRuinReward) continue;
        // Diagonal steps count as one: a ruin 24 across and 24 down is within reach, one 25 across
        // and 0 down is not.
        if (std::max(std::abs(ruin.x - sage.x), std::abs(ruin.y - sage.y)) >= kSageReach) continue;
        out.kind[out.count] = ruin.content;
        out.ruin[out.count] = int16_t(r);
        out.value[out.count] = ruin.itemOrAllies;
        ++out.count;
    }
    return out.count;
}

void sageSectionSpan(int mapWidth, int mapHeight, int& e, int& f) {
    // Whole-number division: a map 112 wide gives 112 / 15 = 7, and one 50 wide gives 3, raised to
    // 4.
    e = std::max(mapWidth / 15, 4);
    f = std::max(mapHeight / 15, 5);
}

void sageSections(int sageRuin, SageRect (&out)[kSageSections]) {
    const int w = std::max<int>(gMapHeader.width, 1), h = std::max<int>(gMapHeader.height, 1);
    int e = 4, f = 5;
    sageSectionSpan(w, h, e, f);
    const int s = kSageSectionSizes[std::clamp<int>(gGameRules.RuinSageMapSize, 0, 4)];
    const int cx[kSageSections] = {w / 2, w / 2, 3 * w / 4, 3 * w / 4, 3 * w / 4, w / 2, w / 4, w / 4, w / 4};
    const int cy[kSageSections] = {h / 2, h / 4, h / 4, h / 2, 3 * h / 4, 3 * h / 4, 3 * h / 4, h / 2, h / 4};
    // The draws below are in a fixed order, six to a section. Adding, dropping or swapping one
    // shifts the sections after it, and machines that differ in this would refuse each other's
    // rectangles.
    SeededGenerator draw = deriveTurnSeed(kSeedSageSections, sageRuin);
    for (int r = 0; r < kSageSections; ++r) {
        const int x = cx[r] + draw.roll(1, e, 0) - e / 2;
        const int y = cy[r] + draw.roll(1, f, 0) - f / 2;
        // Half of s is taken off the start and the whole of s added to the length, so the section
        // grows evenly: s = 10 adds 5 on each side, and s = -4 takes 2 from each.
        int x0 = x - (e + draw.roll(1, e, 0)) - s / 2;
        int y0 = y - (f + draw.roll(1, f, 0)) - s / 2;
        int x1 = x0 + 2 * e + draw.roll(1, 2 * e, 0) + s;
        int y1 = y0 + 2 * f + draw.roll(1, 2 * f, 0) + s;
        // Cut to the map: the host explores only squares on it.
        x0 = std::clamp(x0, 0, w);
        y0 = std::clamp(y0, 0, h);
        // Using the cut x0 as the lower bound keeps the width from going negative; a section
        // pushed wholly off the map ends with a size of 0.
        x1 = std::clamp(x1, x0, w);
        y1 = std::clamp(y1, y0, h);
        out[r] = SageRect{x0, y0, x1 - x0, y1 - y0};
    }
}

void sageSecretText(int ruin, char* out, int size) {
    if (size <= 0) return;
    // Emptied first, so a bad ruin index leaves a valid empty string. A ruin of any other content
    // also ends up with empty text.
    out[0] = 0;
    if (ruin < 0 || ruin >= sageRuinTop()) return;
    const RuinRecord& r = g.Ruin[ruin];
    const std::string name = rec::nameOf(r.name);
    std::string text;
    switch (r.content) {
        case kRuinGold: text = formatTextName(xTextTable.xGetText(kSageTreasureText, 3), name.c_str()); break;
        case kRuinMana:
        case kRuinReward: text = formatTextName(xTextTable.xGetText(kSageManaText, 3), name.c_str()); break;
        case kRuinAllies: text = formatTextName(xTextTable.xGetText(kSageAlliesText, 3), name.c_str()); break;
        case kRuinItem: {
            const int item = r.itemOrAllies;
            // An item index beyond the table gives an empty item name instead of a read past
            // g.Item.
            const std::string itemName =
                item < std::clamp<int>(g.nItem, 0, kItems) ? rec::nameOf(g.Item[item].name) : std::string();
            text = formatTextFields(xTextTable.xGetText(kSageItemText, 3), {itemName, name});
            break;
        }
        default: break;
    }
    tavr::copyField(out, size_t(size), text.c_str());
}

// Replaces whatever visit the side had, open or not.
void recordSageVisit(int side, int army, int ruin, int gem) {
    if (!sageSide(side)) return;
    SageVisit& v = visits().side[size_t(side)];
    v.army = int16_t(army);
    v.ruin = int16_t(ruin);
    // Held to 0..32000 so that it fits the 16-bit field.
    v.gem = int16_t(std::clamp(gem, 0, 32000));
    v.turn = currentTurn();
    listSageRuins(ruin, v.offer);
}

bool sageVisitOpen(int side) { return openVisit(side) != nullptr; }
int sageVisitRuin(int side) {
    const SageVisit* v = openVisit(side);
    return v ? v->ruin : -1;
}
int sageVisitGem(int side) {
    const SageVisit* v = openVisit(side);
    return v ? v->gem : 0;
}
void clearSageVisitOf(int side) { endVisit(side); }
void clearSageVisits() { gMachine.sage.reset(); }

// Only sends; the visit stays open until the message has been handled. True means that a message
// went out, not that the host granted it.
bool applySageChoice(int army, int sageRuin, int kind, int line) {
    if (army < 1 || army >= kArmySlots || !armyInUse(army)) return false;
    const int side = g.Army[army].owner();
    if (!sageSide(side)) return false;
    switch (kind) {
        // Sends the marker and not an amount, so the gold comes from the host's own record and not
        // from the asking machine.
        case kSageGold: sendRequestAddGold(side, kSageGemRequest); return true;
        case kSageKnowledge: {
            SageOffer offer;
            // The list is built anew here, so `line` must come from a list made while the ruins
            // were in the same state.
            if (line < 0 || line >= listSageRuins(sageRuin, offer)) return false;
            char text[64];
            sageSecretText(offer.ruin[line], text, sizeof text);
            sendRevealRuinToSide(side, offer.ruin[line], 1, text, 0);
            return true;
        }
        case kSageSection: {
            if (line < 0 || line >= kSageSections || !hiddenMapOn()) return false;
            SageRect rects[kSageSections];
            sageSections(sageRuin, rects);
            const SageRect& r = rects[line];
            sendRequestExploreRect(side, r.x, r.y, r.width, r.height);
            return true;
        }
        default: return false;
    }
}

void takeComputerSageReward(int army, int sageRuin, int gem) {
    SageOffer offer;
    listSageRuins(sageRuin, offer);
    int kind = kSageGold, line = 0;
    computerPlayer().chooseSageReward(army, sageRuin, gem, offer, kind, line);
    if (!applySageChoice(army, sageRuin, kind, line)) {
        xLog(0, "game: the computer's sage choice %d/%d does not fit; it takes the gold\n", kind, line);
        // Records the choice actually carried out; otherwise a refused section would still set off
        // the exposure below.
        kind = kSageGold;
        applySageChoice(army, sageRuin, kSageGold, 0);
    }
    if (kind == kSageSection) exposeFlaggedCitiesToSide();
}

const char* sageGemRefusal(int side, int player, int16_t& add) {
    if (!sidePlayedBy(side, player)) return "a sage's gold for a side another player plays";
    SageVisit* v = openVisit(side);
    if (!v) return "a sage's gold without a visit waiting for its choice";
    // The gem is copied out before the visit is closed, and a second request in the same turn then
    // finds no visit. On a refusal `add` is left as it was.
    add = v->gem;
    v->ruin = -1;  // once a visit
    return nullptr;
}

// Tests the stored offer, not a fresh list, and leaves the visit open.
const char* sageSecretRefusal(int side, int ruin) {
    const SageVisit* v = openVisit(side);
    if (!v) return "a ruin's secret without a sage's visit waiting for its choice";
    for (int i = 0; i < v->offer.count; ++i)
        if (v->offer.ruin[i] == ruin) return nullptr;
    return "a ruin the sage did not name";
}

// Only judges; the visit is closed later by noteSageSectionExplored, once the squares have been
// explored.
const char* exploreRectRefusal(int side, int x, int y, int width, int height, int player) {
    if (!sidePlayedBy(side, player)) return "squares for a side another player plays";
    // The whole map: the turn start's reveal once every city is found.
    if (x == 0 && y == 0 && width == gMapHeader.width && height == gMapHeader.height) return nullptr;
    SageVisit* v = openVisit(side);
    if (!v || !hiddenMapOn()) return "squares no sage or found city grants";
    if (sectionOf(v->ruin, x, y, width, height) < 0) return "squares other than a section of the sage";
    return nullptr;
}

void noteSageSectionExplored(int side, int x, int y, int width, int height) {
    // A rectangle that is none of the visit's sections, such as a whole-map reveal, leaves the
    // visit open.
    if (const SageVisit* v = openVisit(side); v && sectionOf(v->ruin, x, y, width, height) >= 0) endVisit(side);
}

// Gold of another amount leaves the visit waiting. Where sageGemRefusal has already closed it,
// nothing is left to do here.
void noteSageGoldAdded(int side, int amount) {
    if (const SageVisit* v = openVisit(side); v && amount == v->gem) endVisit(side);
}
