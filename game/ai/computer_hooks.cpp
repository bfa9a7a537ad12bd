/*
 * Carries the computer player's trace, its debug phases, its diplomacy counters and the reads of
 * the city-link table. A trace line is formatted once, in setAiDebugLine, and goes from there to
 * as many as three readers: the kept lines, a test's list and a sink. The debug phases run single
 * parts of a side's turn and report through those same lines. The phases and isCityLinkUsable work
 * for the side in computerTurnState().aiSide, which must be set first; the diplomacy counters take
 * their side as an argument.
 */
#include "game/ai/computer_hooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_turn.h"
#include "game/ai/hatred.h"
#include "game/ai/planned_moves.h"
#include "game/ai/stacks.h"
#include "game/ai/situation.h"
#include "game/state/army_table.h"
#include "game/state/computer_turn_state.h"

#include "game/state/game_record.h"
#include "engine/core/timer.h"

std::vector<std::string>* gAiDebugLines = nullptr;

namespace {
char gDebugLines[kAiDebugLines][kAiDebugLineChars + 1];
AiTraceSink gTraceSink = nullptr;
}  // namespace

bool aiTraceOn() { return computerTurnState().aiDebugMode || gAiDebugLines || gTraceSink; }

void setAiTraceSink(AiTraceSink sink) { gTraceSink = sink; }

// With no reader this returns before formatting, but the caller's arguments have been evaluated by
// then, so a costly value is better put behind aiTraceOn().
void setAiDebugLine(int n, const char* format, ...) {
    if (!aiTraceOn() || n < 0 || n >= kAiDebugLines || !format) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The cut comes before the hand-out so that all readers get the same text. Index 79 is the
    // last of the 80 bytes copied below, so a kept line always has its closing zero.
    text[kAiDebugLineChars] = 0;
    if (computerTurnState().aiDebugMode) std::memcpy(gDebugLines[n], text, sizeof gDebugLines[n]);
    if (gAiDebugLines) gAiDebugLines->push_back(text);
    if (gTraceSink) gTraceSink(computerTurnState().aiSide, text);
}

void clearAiDebugLines() {
    for (auto& line : gDebugLines) line[0] = 0;
}

// The pointer leads into the kept lines: a later setAiDebugLine in debug mode changes the text
// behind it.
const char* aiDebugLine(int n) { return n >= 0 && n < kAiDebugLines ? gDebugLines[n] : ""; }

namespace {

// Reads up to the first zero or the end of the field, so a name that fills its field without a
// zero is not read beyond it.
std::string nameOf(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Debug phase 5: whether each of the side's ten stack-task slots is in use.
void traceActiveStacks() {
    const AiSideRecord& ai = g.AiSide[computerTurnState().aiSide];
    int v[kStackTasks];
    for (int i = 0; i < kStackTasks; ++i) v[i] = (ai.stackTask[i].flags & kSlotInUse) ? 1 : 0;
    setAiDebugLine(0, "Active Stacks %d %d %d %d %d %d %d %d %d %d", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                   v[8], v[9]);
}

// Debug phase 6: every stack-task slot in use, its leader, its place and
// nearest city, and its armies, as far as the thirty lines go.
void traceCurrentStacks() {
    const AiSideRecord& ai = g.AiSide[computerTurnState().aiSide];
    int inUse = 0;
    for (const StackTask& t : ai.stackTask) inUse += (t.flags & kSlotInUse) != 0;
    // This may run past the thirty lines; setAiDebugLine drops every number from 30 on.
    int line = 0;
    setAiDebugLine(line++, "Current Stack %d Events", inUse);
    for (int i = 0; i < kStackTasks; ++i) {
        const StackTask& t = ai.stackTask[i];
        const int leader = t.army[0];
        // Army 0 stands for no army. A slot in use without a valid leader is therefore counted in
        // the first line but gets no lines of its own.
        if (!(t.flags & kSlotInUse) || leader <= 0 || leader >= g.nArmy || leader >= kArmySlots) continue;
        const ArmyRecord& a = g.Army[leader];
        setAiDebugLine(line++, "Current Stack [%d]", i);
        if (a.isHero() && a.heroIndex() < kHeroes) {
            const HeroRecord& h = g.Hero[a.heroIndex()];
            setAiDebugLine(line++, "Hero Stack [%d] hero %d '%s' max move %d level %d", i, leader,
                           nameOf(h.name, sizeof h.name).c_str(), t.maxMove, t.heroLevel);
        } else {
            const ArmyTypeRecord* type = armyTypeOf(a);
            setAiDebugLine(line++, "Non Hero Stack [%d] leader %d '%s' max move %d level %d", i, leader,
                           type ? nameOf(type->name, sizeof type->name).c_str() : "", t.maxMove, t.heroLevel);
        }
        // A negative x skips the search and gives city -1, which is printed with an empty name.
        const int city = a.x >= 0 ? aiFindNearestCity(a.x, a.y, false, 0) : -1;
        const bool known = city >= 0 && city < g.nCity && city < kCities;
        setAiDebugLine(line++, "Position (%d, %d) Closest City %2d [%-20s]", a.x, a.y, city,
                       known ? nameOf(g.City[city].name, sizeof g.City[city].name).c_str() : "");
        for (int k = 0; k < 8; ++k) {
            const int id = t.army[k];
            if (id <= 0 || id >= g.nArmy || id >= kArmySlots || !g.Army[id].inUse()) continue;
            const ArmyTypeRecord* type = armyTypeOf(g.Army[id]);
            setAiDebugLine(line++, "Stack Army %d, %s", id, type ? nameOf(type->name, sizeof type->name).c_str() : "");
        }
    }
}

}  // namespace

void runAiDebugPhase(int key) {
    // There is no phase 10: key 146 gives phase 9, key 147 gives 11 and key 148 gives 12.
    int phase = key - 137;
    if (phase >= 10) ++phase;
    const int side = computerTurnState().aiSide;
    if (side < 0 || side >= kSides) return;
    // The phase plays the side as a computer side; the controller word the
    // side had comes back after it.
    const int16_t control = g.Side[side].control;
    // Nothing below may return early, or the side would stay a computer side for the rest of the
    // game.
    g.Side[side].control = 2;
    // Phase 2 evaluates by itself, 9 does nothing and 11 only empties the lines, so they go
    // without this preparation.
    if (phase != 2 && phase != 9 && phase != 11) {
        evaluateSituation(0);
        assignArmyHomeCities();
        // In a full turn step 2 builds the table; the phases that run a single part never pass
        // that step.
        if (!computerTurnState().cityLinksBuilt) buildCityLinks();
    }
    switch (phase) {
    case 1:
        // With debug mode off the whole turn runs without pauses and keeps no lines; a test's list
        // or a sink still gets them.
        computerTurnState().aiDebugMode = 0;
        playComputerTurn();
        break;
    case 2: evaluateSituation(1); break;
    case 8: {
        computeHatredTable(side, true);
        int16_t h[kSides];
        // Takes one value from each side's record, the one at the played side's index, so the line
        // shows a column of the table and not the played side's own record.
        for (int i = 0; i < kSides; ++i) h[i] = g.Diplomacy[i].firstValue[side];
        setAiDebugLine(0, "%2d * %2d * %2d * %2d * %2d * %2d * %2d * %2d : Diplomacy Values", h[0], h[1], h[2], h[3], h[4],
                       h[5], h[6], h[7]);
        break;
    }
    case 3:
        moveComputerArmies(0);
        moveComputerArmies(1);
        break;
    case 4: doNewStackProcedures(); break;
    case 5: traceActiveStacks(); break;
    case 6: traceCurrentStacks(); break;
    case 12: traceCityTasks(); break;
    case 7: case 9: break;
    case 11: clearAiDebugLines(); break;
    default:
        // Reached only by a key outside 138..148.
        setAiDebugLine(0, "In AI Routines keystroke %d", key);
        for (int k = 1; k <= 10; ++k) setAiDebugLine(k, "Test Line %d", k);
    }
    g.Side[side].control = control;
}

void addDiplomacyCounter(int kind, int side, int other, int amount) {
    constexpr int kHostileAct = 1, kGoldGiven = 2, kRazedOrSearched = 3;
    constexpr int kGiftGoldTop = 64000;
    constexpr int kCounterTop = 255;
    // The neutral side keeps no counters and is no one's benefactor.
    if (side < 0 || side >= kSides) return;
    AiSideRecord& ai = g.AiSide[side];
    // This kind is settled before `other` is looked at, so its caller may pass any value there.
    if (kind == kRazedOrSearched) {
        if (ai.grudge < kCounterTop) ++ai.grudge;
        return;
    }
    if (other < 0 || other >= kSides || other == side) return;
    if (kind == kHostileAct) {
        if (ai.hostility[other] < kCounterTop) ++ai.hostility[other];
    } else if (kind == kGoldGiven && amount > 0) {
        // Added in a wider type and capped before narrowing: 63,000 plus 5,000 is held at 64,000,
        // where 68,000 cut to 16 bits would become 2,464.
        const unsigned total = unsigned(ai.giftGold[other]) + unsigned(amount);
        ai.giftGold[other] = uint16_t(std::min<unsigned>(total, kGiftGoldTop));
    }
}

void countGoldGift(int from, int to, int amount) {
    constexpr int kGoldGiven = 2;
    // The order turns round here: the receiver keeps the counter and the giver is its `other`.
    addDiplomacyCounter(kGoldGiven, to, from, amount);
}

void pauseAiDebug(int time) {
    if (computerTurnState().aiDebugMode) xTimer.xWaitOrInput(int16_t(time), 0);
}

namespace {
// Nearer links qualify from the fifth entry on only within this land or
// flying distance; the first four with any land path.
constexpr int kNearLinkEntries = 4;
constexpr int kNearLinkDistance = 24;

const CityLinkEntry* linkEntry(int city, int link) {
    if (city < 0 || city >= kLinkCities || link < 0 || link >= kLinksPerCity) return nullptr;
    return &computerTurnState().cityLinks[city][link];
}
}  // namespace

int cityLinkTarget(int city, int link) {
    const CityLinkEntry* e = linkEntry(city, link);
    return e ? e->city : kNoLinkedCity;
}

bool isCityLinkUsable(int city, int link) {
    const CityLinkEntry* e = linkEntry(city, link);
    const int side = computerTurnState().aiSide;
    // An empty entry ends here, before its city number could serve as an index into cityClaim.
    if (!e || e->city >= kLinkCities || side < 0 || side >= kSides) return false;
    // Tested before the claim, so the quest's city is refused even when the side claimed it.
    if (e->city == g.AiSide[side].questCity) return false;
    if (computerTurnState().cityClaim[e->city] == side) return true;
    // A land distance of 0 means no land path. When there is one, the flying distance is not
    // consulted: entry 5 with 30 by land and 10 by air is refused, while entry 2 with the same
    // distances passes.
    if (e->landDistance != 0)
        return link < kNearLinkEntries || e->landDistance <= kNearLinkDistance;
    return e->flyDistance >= 1 && e->flyDistance <= kNearLinkDistance;
}
