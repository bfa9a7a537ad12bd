#include "game/ai/computer_hooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/ai/ai_utilities.h"
#include "game/ai/city_links.h"
#include "game/ai/computer_turn.h"
#include "game/ai/hatred.h"
#include "game/ai/situation.h"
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

void setAiDebugLine(int n, const char* format, ...) {
    if (!aiTraceOn() || n < 0 || n >= kAiDebugLines || !format) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[kAiDebugLineChars] = 0;
    if (computerTurnState().aiDebugMode) std::memcpy(gDebugLines[n], text, sizeof gDebugLines[n]);
    if (gAiDebugLines) gAiDebugLines->push_back(text);
    if (gTraceSink) gTraceSink(computerTurnState().aiSide, text);
}

void clearAiDebugLines() {
    for (auto& line : gDebugLines) line[0] = 0;
}

const char* aiDebugLine(int n) { return n >= 0 && n < kAiDebugLines ? gDebugLines[n] : ""; }

void runAiDebugPhase(int key) {
    int phase = key - 137;
    if (phase >= 10) ++phase;
    const int side = computerTurnState().aiSide;
    if (side < 0 || side >= kSides) return;
    // The phase plays the side as a computer side; the controller word the
    // side had comes back after it.
    const int16_t control = g.Side[side].control;
    g.Side[side].control = 2;
    if (phase != 2 && phase != 9 && phase != 11) {
        evaluateSituation(0);
        assignArmyHomeCities();
        if (!computerTurnState().cityLinksBuilt) buildCityLinks();
    }
    switch (phase) {
    case 1:
        computerTurnState().aiDebugMode = 0;
        playComputerTurn();
        break;
    case 2: evaluateSituation(1); break;
    case 8: {
        computeHatredTable(side, true);
        int16_t h[kSides];
        for (int i = 0; i < kSides; ++i) h[i] = g.Diplomacy[i].firstValue[side];
        setAiDebugLine(0, "%2d * %2d * %2d * %2d * %2d * %2d * %2d * %2d : Diplomacy Values", h[0], h[1], h[2], h[3], h[4],
                       h[5], h[6], h[7]);
        break;
    }
    case 3: case 4: case 5: case 6: case 7: case 9: case 12: break;  // their planning and task names come later
    case 11: clearAiDebugLines(); break;
    default:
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
    if (kind == kRazedOrSearched) {
        if (ai.grudge < kCounterTop) ++ai.grudge;
        return;
    }
    if (other < 0 || other >= kSides || other == side) return;
    if (kind == kHostileAct) {
        if (ai.hostility[other] < kCounterTop) ++ai.hostility[other];
    } else if (kind == kGoldGiven && amount > 0) {
        const unsigned total = unsigned(ai.giftGold[other]) + unsigned(amount);
        ai.giftGold[other] = uint16_t(std::min<unsigned>(total, kGiftGoldTop));
    }
}

void countGoldGift(int from, int to, int amount) {
    constexpr int kGoldGiven = 2;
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
    if (!e || e->city >= kLinkCities || side < 0 || side >= kSides) return false;
    if (e->city == g.AiSide[side].questCity) return false;
    if (computerTurnState().cityClaim[e->city] == side) return true;
    if (e->landDistance != 0)
        return link < kNearLinkEntries || e->landDistance <= kNearLinkDistance;
    return e->flyDistance >= 1 && e->flyDistance <= kNearLinkDistance;
}
