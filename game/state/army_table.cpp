/*
 * Keeps the table of armies: hands out and frees slots, finds an army's type record, picks stack
 * leaders, manages group numbers and plays army sounds. Slots are reused, so deleteArmy first
 * removes the number from shortcuts, computer plans and the selection, and for a hero reports the
 * loss and drops the items before the record is reset. Items dropped over water are lost, except
 * that side-colour artifacts drift ashore by a walk that is the same on each machine. Nearly
 * everything works directly on the shared record g.
 */
#include "game/state/army_table.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/media/media.h"
#include "game/state/quests.h"

#include "game/state/turn_seed.h"
#include "game/state/best_events.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "game/state/side_sets.h"
#include "game/state/stack_selection_record.h"
#include "game/state/terrain_data.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

constexpr int kWaterClass = 1;
constexpr int kBestEventHeroDisbanded = 16;
constexpr int kBestEventHeroDied = 15;
constexpr int kEventHeroDisbanded = 24;
constexpr int kEventHeroDied = 15;
constexpr int kArmySoundMedia = 30;
constexpr int16_t kArmySoundMediaKind = 1;  // a digital sound
constexpr int kStatusTenths = 20;

// The exclusive upper bound for loops over armies. allocArmy raises g.nArmy to one past the slot
// it takes and deleteArmy does not lower it, so free slots can lie below the bound and the in-use
// bit must still be tested.
int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// -1 stands for a square off the map or a terrain outside the table.
int moveClassAt(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c || c->terrain() >= kTerrainTypes) return -1;
    return gTerrainTable.type[c->terrain()].moveClass;
}

// A square where a dropped item stays: not water, or a bridge, or a city.
bool holdsDroppedItem(int x, int y) {
    const MapCell* c = mapCellAt(x, y);
    if (!c) return false;
    return moveClassAt(x, y) != kWaterClass || c->feature() == kFeatureRoad || c->feature() == kFeatureCity;
}

void placeItem(ItemRecord& item, int x, int y) {
    item.setState(kItemOnMap);
    item.x = int16_t(x);
    item.y = int16_t(y);
}

void loseItem(ItemRecord& item) {
    item.setState(kItemNowhere);
    item.x = item.y = -1;
}

// Each carried item is judged by the square the hero stood on: on a square that holds it, it is
// left there, otherwise it is lost with a sound.
void dropHeroItems(int heroIndex, int x, int y) {
    int n = std::clamp<int>(g.nItem, 0, kItems);
    for (int i = 0; i < n; ++i) {
        ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried || item.holder != heroIndex) continue;
        if (holdsDroppedItem(x, y)) {
            placeItem(item, x, y);
            continue;
        }
        // Lost first, drifted second: if the drift finds neither land nor a capital, the item
        // simply stays lost.
        loseItem(item);
        presenter().playSoundCue(kDrownedItemCue, 0);
        if (getItemColourSide(i)) driftArtifactAshore(i, x, y);
    }
}

bool selectionHolds(int side, int army) {
    const StackSelection& s = gStackSelection[side];
    for (int16_t id : s.army)
        if (id == army) return true;
    // The leader is kept in a field of its own, so it is compared besides the list.
    return s.leader == army;
}

std::string soundName(const char* base, int i, int variants) {
    // Which variant of the sound plays only matters to this machine's
    // speakers, so it is not drawn from the shared dice.
    static std::minstd_rand local(1);
    // With one variant or none the number is 0 and the local generator does not advance.
    int v = variants > 1 ? int(local() % unsigned(variants)) : 0;
    char buf[32];
    // At most 9 characters of the base, then the event's place and the variant: base "horn", place
    // 1 and variant 2 give "horn12".
    std::snprintf(buf, sizeof buf, "%.9s%d%d", base, i, v);
    return buf;
}

void queueArmySound(int i, const std::string& name) {
    xcMedia* m = xMediaList.xFind(kArmySoundMedia + i);
    // An entry still playing keeps its file name; the new sound is not loaded over it.
    if (m && !m->playing) {
        tavr::copyField(m->fileName, sizeof m->fileName, name.c_str());
        m->kind = kArmySoundMediaKind;
    }
}

}  // namespace

// A side-colour artifact lost at sea drifts from (x, y) until it reaches a
// square that is not water; each step is longer the longer it drifts. The
// walk is drawn from the turn seed's generator for the item, so every
// machine finds the same square without touching the shared dice. After kDriftAttempts steps it goes to its side's capital instead;
// without one it stays lost.
void driftArtifactAshore(int index, int x, int y) {
    static const int kStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    ItemRecord& item = g.Item[index];
    SeededGenerator walk = deriveTurnSeed(kSeedItemDrift, index);
    int px = x, py = y;
    // A start off the map skips the walk and goes straight to the capital.
    for (int attempt = 0; attempt < kDriftAttempts && mapCellAt(x, y); ++attempt) {
        int dir = int(walk.next() % 8);
        // Attempts 0 to 99 move one square, 100 to 199 two, so attempt 250 moves three.
        int length = attempt / 100 + 1;
        px += kStep[dir][0] * length;
        py += kStep[dir][1] * length;
        if (!mapCellAt(px, py)) {
            // A step off the map puts the walk back at its start but still uses up an attempt, so
            // the loop ends after kDriftAttempts at the latest.
            px = x, py = y;
            continue;
        }
        int cls = moveClassAt(px, py);
        // The walk goes on from this square, not from the start.
        if (cls == 1 || cls == 4 || cls == 5) continue;
        placeItem(item, px, py);
        return;
    }
    // Colour sides count from 1, so 0 (no side) becomes -1 and finds no capital.
    int side = getItemColourSide(index) - 1;
    int capital = side >= 0 ? g.Side[side].capital : -1;
    if (capital >= 0 && capital < std::min<int>(g.nCity, kCities) && g.City[capital].status != 0)
        placeItem(item, g.City[capital].x, g.City[capital].y);
}

// Slot 0 is refused, which lets 0 stand for "no army" wherever a number is kept.
bool armyInUse(int army) { return army >= 1 && army < armyTop() && g.Army[army].inUse(); }

// The same for each side at present; callers pass the side all the same.
int stackLimitOf(int) { return kStackLimit; }

// Null when the type or owner lies outside its table, so callers must test the result.
const ArmyTypeRecord* armyTypeOf(const ArmyRecord& a) {
    if (a.special & 2) return a.type() < gSummonables.count && a.type() < kSummonables ? &gSummonables.type[a.type()] : nullptr;
    if (a.type() >= kArmyTypesPerSide || a.owner() >= kSidesWithNeutral) return nullptr;
    return &g.ArmyType[a.owner() * kArmyTypesPerSide + a.type()];
}

// The pointer must point into g.Army; null gives 0, the number of no army.
int armyIndexOf(const ArmyRecord* a) { return a ? int(a - g.Army) : 0; }

// Clears what must not pass from one holder of the slot to the next. Type, owner, position,
// strength, hits, moves, upkeep and hero number stay, so whoever takes a slot has to set those it
// needs.
void initArmyRecord(ArmyRecord& a) {
    a.special = 0;
    a.setVisited(false);
    a.setActive(false);
    a.setWaiting(false);
    a.setCaster(false);
    a.group = 0;
    a.originCity = kNoCity;
    a.transitCity = kNoCity;
    // Keeps bits 4 to 10; the bonus, the type-15 mover bit and bits 11 to 15 go.
    a.flags = uint16_t(a.flags & 0x07F0);
    a.aiCity = 0;
    a.aiOrder = 0;
    a.aiValue1 = 0;
    // Keeps bits 2 to 9; the computer's marks and the strength to give back go.
    a.marks = uint16_t(a.marks & 0x03FC);
}

// Takes the lowest free slot, so the number of a deleted army soon comes back into use. Null when
// slots 1 to 999 are all taken.
ArmyRecord* allocArmy(int side) {
    for (int i = 1; i < kArmySlots; ++i) {
        ArmyRecord& a = g.Army[i];
        if (a.inUse()) continue;
        if (i >= g.nArmy) g.nArmy = int16_t(i + 1);
        initArmyRecord(a);
        a.setOwner(side);
        a.setActive(true);
        a.setInUse(true);
        return &a;
    }
    return nullptr;
}

// Expects an army still in use and does not check it: a freed slot keeps its type and hero number,
// so a second call would report the hero's loss again. The order matters, as the owner, position
// and hero number are needed until the final reset.
void deleteArmy(int army, bool disbanded) {
    if (army < 1 || army >= kArmySlots) return;
    ArmyRecord& a = g.Army[army];
    // A shortcut left behind would lead to whatever army gets this number next.
    for (int s = 0; s < kSides; ++s)
        for (int i = 0; i < 10; ++i)
            if (g.StackShortcut[s][i] == army) g.StackShortcut[s][i] = 0;
    for (AiSideRecord& r : g.AiSide) forgetAiArmy(r, army);
    int owner = a.owner();
    // Done while the record is still whole, before the owner and position are wiped.
    if (owner < kSides && selectionHolds(owner, army)) deselectStack(owner);
    if (a.isHero() && a.heroIndex() < kHeroes) {
        HeroRecord& h = g.Hero[a.heroIndex()];
        std::string name = rec::nameOf(h.name);
        // The identity goes last (the chronicle and the route follow it);
        // a death's wording goes by the number before the name.
        if (disbanded)
            recordBestEvent(kBestEventHeroDisbanded, owner, 0, name.c_str(), a.x, a.y, h.identity);
        else
            recordBestEvent(kBestEventHeroDied, owner, h.female() ? 1 : 0, name.c_str(), a.x, a.y, h.identity);
        presenter().addEventMessage(disbanded ? kEventHeroDisbanded : kEventHeroDied, owner, 0, name.c_str(), a.x, a.y);
        h.setInPlay(false);
        freeArmySpellSlots(army);
        // Uses the army's position, which is set to -1 further down.
        dropHeroItems(a.heroIndex(), a.x, a.y);
        checkQuestEvent(0, army, a.x, a.y, 0, 0);
    }
    initArmyRecord(a);
    a.setInUse(false);
    a.x = a.y = -1;
    // This value is also the neutral side's, so only the in-use bit tells a free slot from a
    // neutral army.
    a.setOwner(kNoSide);
}

// Ranks the armies by the type order of the first army's owner; the highest value leads, and of
// equals the first listed. With values 3, 7, 7 the second army leads. A type without a rank counts
// 0. An empty square gives 0.
int findStackLeader(int x, int y, int* count) {
    int16_t list[8];
    int n = findArmiesAt(x, y, list);
    if (count) *count = n;
    if (n == 0) return 0;
    const int16_t* order = getSideArmyTypeOrder(g.Army[list[0]].owner());
    int leader = 0, best = -1;
    for (int i = 0; i < std::min(n, 8); ++i) {
        int type = g.Army[list[i]].type();
        int value = order && type <= kHeroArmyType ? order[type] : 0;
        if (value > best) best = value, leader = list[i];
    }
    return leader;
}

// Numbers 0 and 1 mean no group and held, so the search runs from 2 to 254. alsoTaken reserves
// numbers that the army records may not show; it may be null. 0 when none is free, which reads as
// "no group".
int findFreeGroupId(int side, const int16_t* alsoTaken, int count) {
    bool taken[256] = {};
    for (int i = 0; alsoTaken && i < count; ++i)
        if (alsoTaken[i] >= 0 && alsoTaken[i] <= 255) taken[alsoTaken[i]] = true;
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        // Armies off the map do not reserve their number.
        if (a.inUse() && a.owner() == side && a.x >= 0 && a.y >= 0) taken[a.group] = true;
    }
    for (int id = 2; id <= 254; ++id)
        if (!taken[id]) return id;
    return 0;
}

// Counts the members first and clears afterwards, since a group is known to be alone only after
// the whole table is read. With groups 5, 5 and 9, the army in 9 drops to 0. Held armies, group 1,
// are left alone.
void clearLoneGroupIds(int side) {
    if (side < 0 || side >= kSidesWithNeutral) return;
    int members[256] = {};
    auto counts = [&](const ArmyRecord& a) {
        return a.inUse() && a.owner() == side && a.x >= 0 && a.y >= 0 && a.group >= 2 && a.group <= 254;
    };
    for (int i = 1; i < armyTop(); ++i)
        if (counts(g.Army[i])) ++members[g.Army[i].group];
    for (int i = 1; i < armyTop(); ++i)
        if (counts(g.Army[i]) && members[g.Army[i].group] == 1) g.Army[i].group = 0;
}

// Looks the event up among the 4 sounds of a hero's set or the 2 of another army's type. The place
// found picks the file name, the media entry and the cue's second argument together, so the three
// must stay in step. An event without an entry stays silent.
void playArmySound(int army, int event) {
    if (!armyInUse(army)) return;
    const ArmyRecord& a = g.Army[army];
    int found = -1;
    if (a.isHero()) {
        if (a.owner() >= kSides || a.heroIndex() >= kHeroes) return;
        const HeroSetRecord& set = g.HeroSet[a.owner() * kHeroSetsPerSide + g.Hero[a.heroIndex()].heroSet()];
        for (int i = 0; i < 4 && found < 0; ++i)
            if (set.soundEvent[i] == event) found = i;
        if (found < 0) return;
        queueArmySound(found, soundName(rec::nameOf(set.soundName).c_str(), found, set.soundVariants[found]));
    } else {
        const ArmyTypeRecord* t = armyTypeOf(a);
        if (!t) return;
        for (int i = 0; i < 2 && found < 0; ++i)
            if (t->soundEvent[i] == event) found = i;
        if (found < 0) return;
        queueArmySound(found, soundName(rec::nameOf(t->shortName).c_str(), found, t->soundVariants[found]));
    }
    presenter().playSoundCue(kArmySoundCue, found);
}
