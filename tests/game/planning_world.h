// A small world for the computer player's planning: side 1 is played by the
// computer, every side at war with every other, the host's move timer ticks
// at every pump (100 virtual ms a pump), and every message sent is logged
// with its payload.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "game/ai/computer_hooks.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/state/computer_turn_state.h"
#include "game/state/extra_options.h"
#include "game/state/machine_context.h"
#include "game/state/terrain_table.h"
#include "tests/game/world_fixture.h"

namespace testenv {

struct SentMessage {
    int id;
    std::vector<uint8_t> payload;
    // Reads the k-th little-endian 16-bit word, at byte 2 * k, and sign-extends it, so the bytes
    // FF FF give -1. Nothing checks the length: the payload must hold at least 2 * k + 2 bytes.
    int word(int k) const { return int(int16_t(tavr::getU16(payload.data() + 2 * k))); }
};

// Points at the log of the running test, because the observer lambda captures nothing. It is null
// outside a test, and a message is then passed over.
inline std::vector<SentMessage>* gPlanningLog = nullptr;

class PlanningWorld : public World {
protected:
    static constexpr int kAi = 1;
    void SetUp() override {
        World::SetUp();
        gTerrainTable.type[kLand].moveValue = 2;
        gTerrainTable.type[kWater].moveValue = 2;
        gExtraOptions = ExtraOptions{};
        gMachine.move.reset();
        gMachine.computerTurn.reset();
        clearPathRecords();
        // The neutral side has a column but no row, hence the two different bounds. A side's entry
        // for itself is set as well.
        for (int a = 0; a < kSides; ++a)
            for (int b = 0; b < kSidesWithNeutral; ++b) {
                g.Diplomacy[a].state[b] = 2;
                g.Diplomacy[a].proposal[b] = 2;
            }
        computerTurnState().aiSide = kAi;
        g.currentSide = kAi;
        g.Side[kAi].control = 1;
        startSimultaneousMoveTimer();
        // The pump captures nothing either and finds the fixture through self(), so this must be
        // set before a pump runs.
        self() = this;
        gMachine.pump = [] {
            // The timer ticks before the clock moves, so a tick sees the time the previous pump
            // left.
            xTimer.xTick();
            self()->clock().advance(100);
        };
        gPlanningLog = &sent;
        gMachine.observer = [](int id, int, const uint8_t* p, int n) {
            if (gPlanningLog) gPlanningLog->push_back({id, std::vector<uint8_t>(p, p + n)});
        };
        lines.clear();
        gAiDebugLines = &lines;
    }
    void TearDown() override {
        // These hooks refer to members of this fixture or to its clock, so they are taken down
        // before the base class is, and before the members go.
        gAiDebugLines = nullptr;
        gPlanningLog = nullptr;
        gMachine.observer = nullptr;
        xTimer.xSetCallback(kMoveTimerSlot, nullptr, 0);
        gMachine.move.reset();
        gMachine.pump = nullptr;
        World::TearDown();
    }
    // Returns a reference to the static pointer, which lets SetUp assign through the call.
    static PlanningWorld*& self() {
        static PlanningWorld* p = nullptr;
        return p;
    }
    int count(int id) const {
        return int(std::count_if(sent.begin(), sent.end(), [id](const SentMessage& m) { return m.id == id; }));
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const SentMessage& m : sent) out.push_back(m.id);
        return out;
    }
    bool traced(const char* text) const {
        return std::any_of(lines.begin(), lines.end(), [text](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // An army of the computer side with full moves.
    static int ours(int x, int y, int moves = 12) {
        // Base moves and moves left are set alike, so the army starts its turn unspent. A small
        // number, such as 2, keeps it from reaching a distant city in the same phase.
        const int a = addArmy(kAi, x, y);
        g.Army[a].setBaseMoves(moves);
        g.Army[a].setMovesLeft(moves);
        return a;
    }
    // Writes the order straight into the record, without the planner. The city goes through
    // int8_t, so an index above 127 would turn negative.
    static void order(int army, int code, int city, int x = 0, int y = 0) {
        g.Army[army].aiOrder = int8_t(code);
        g.Army[army].aiValue1 = int8_t(city);
        g.Army[army].aiValue2 = uint8_t(x);
        g.Army[army].aiValue3 = uint8_t(y);
    }

public:
    using World::clock;
    std::vector<SentMessage> sent;
    std::vector<std::string> lines;
};

}  // namespace testenv
