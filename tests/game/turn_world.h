// A world for the turn loop's tests: sides 0..n-1 present and playing, each
// with its control (-1 human, 0 computer) and network player, each holding a
// city, every pair at war (so no side goes out and the game does not end
// at peace); the texts the loop and the session events show; a log of the
// status lines; and, for the tests of a network host's messages, the host of
// a game of three with a log of what it sent.
#pragma once
#include <string>
#include <vector>

#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_presenter.h"
#include "tests/support/text_table_file.h"

namespace testenv {

constexpr int kHumanControl = -1;
constexpr int kComputerControl = 0;

// The ids of the messages a host's machine sent, in order (see hostOfThree).
inline std::vector<int> sentIds;

// Logs a message in sentIds and dispatches it here at once, as a host's own
// messages are.
inline int recordSentAndDispatch(MsgRecord* m) {
    sentIds.push_back(m->id);
    return dispatchGameMessage(m);
}

struct SideSpec {
    int control;
    int player = 0;
};

class TurnWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        std::vector<std::vector<std::string>> t(333);
        t[326] = {"The turn is over.", "Waiting for the other players..."};
        t[330] = {"Player %d has left the game."};
        t[331] = {"You are now the host of this game."};
        t[332] = {"The machines of this game no longer agree; the game stops.",
                  "The connection to the other players is lost; you play on alone.",
                  "Playing alone",
                  "%s has left the game; you play on alone.",
                  "%s have left the game; you play on alone.",
                  "%s and %s",
                  "%s, %s"};
        writeFile("TAVRTEXT.TEX", tableFile(t));
        ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
        presentation.install();
    }
    void TearDown() override {
        presentation.uninstall();
        xTextTable.xFree();
        World::TearDown();
    }

    static void buildSides(const std::vector<SideSpec>& sides) {
        makeMap(32, 12);
        for (int s = 0; s < kSidesWithNeutral; ++s) {
            g.Side[s].present = g.Side[s].playing = 0;
            g.Side[s].control = 3;
            g.Side[s].homeCity = g.Side[s].capital = -1;
        }
        g.nCity = 0;
        for (int s = 0; s < int(sides.size()); ++s) {
            g.Side[s].present = g.Side[s].playing = 1;
            g.Side[s].control = int16_t(sides[size_t(s)].control);
            g.Side[s].netPlayer = uint8_t(sides[size_t(s)].player);
            addCity(1 + 3 * s, 2, s);
            // At war, each side wanting war as the scenario loader leaves it
            // (a state above both proposals would fall at the turn's start).
            for (int o = 0; o < int(sides.size()); ++o)
                if (o != s) g.Diplomacy[s].state[o] = g.Diplomacy[s].proposal[o] = 2;
        }
        g.gameLimitValue = 0;
        rebuildMapOwnership();
    }

    // This machine as the host (player 0) of a network game of three, every
    // message it sends going to `receive`; sentIds starts empty.
    static void hostOfThree(int (*receive)(MsgRecord*) = recordSentAndDispatch) {
        sentIds.clear();
        xNetSession.receive = receive;
        xNetSession.solo = 0;
        xNetSession.playerCount = 3;
        xNetSession.ownIndex = 0;
        gMachine.relay.enabled = false;
    }
    // Back to a game of one machine, after hostOfThree.
    static void leaveNetworkGame() {
        gMachine.relay = RelayState{};
        xNetSession.xStartSolo();
    }

    // How many status lines showed `text`.
    int shown(const char* text) const {
        int n = 0;
        for (const std::string& s : status) n += s == text;
        return n;
    }

    // What the rules showed (status lines, every call by name).
    RecordingPresenter presentation;
    std::vector<std::string>& status = presentation.statusLines;
};

}  // namespace testenv
