// The map commands as the keyboard runs them: the requests each acting
// command sends and the conditions that hold it back, the map scrolled and
// centred, the stack shortcuts on the digit keys, and keys swallowed in a
// network game while another machine's side plays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/map/map_view.h"
#include "game/rules/city_bytes.h"
#include "game/screens/key_bindings.h"
#include "game/screens/main_screen.h"
#include "game/screens/map_commands.h"
#include "game/screens/stack_panel.h"
#include "game/state/extra_options.h"
#include "tests/game/world_fixture.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_presenter.h"

namespace {

// One request as delivered. Whole lists are compared with operator==, id and words alike, but the
// table of acting commands compares words only where the expected list names some.
struct Sent {
    int id;
    std::vector<int> words;  // the payload as 16-bit words
    bool operator==(const Sent&) const = default;
};
// Filled by capture in delivery order and shared by the tests of this file; the table tests that
// expect requests empty it before each case.
std::vector<Sent> g_sent;

// Takes the receiver's place and only records. Nothing is applied, so a request changes no
// selection, destination or group, and each test sets up the state it needs. The length comes from
// the session, an odd last byte is dropped, and words are sign-extended: the bytes FF FF are
// listed as -1, as in the request that clears a destination.
int capture(MsgRecord* m) {
    Sent s{m->id, {}};
    const int n = xNetSession.deliveredLength;
    for (int i = 0; i + 1 < n; i += 2) s.words.push_back(int16_t(tavr::getU16(m->payload + i)));
    g_sent.push_back(s);
    return 0;
}

// A letter, because digits and shifted digits are taken as stack shortcuts before the bindings are
// consulted. It is bound to nothing after a reset, so it also serves as the unbound key.
constexpr int kKey = 'k';

// Side 0 is the human side whose turn it is; army `a` leads its selected
// stack at (3, 3), army `b` of side 0 stands elsewhere.
class MapCommands : public testenv::World {
protected:
    // The base world is set up first because the sides and armies are written into it. The current
    // side is held in both g and gTurnOrder, and both are set so that they agree.
    void SetUp() override {
        World::SetUp();
        g_sent.clear();
        xNetSession.receive = capture;
        g.Side[0].control = kControlHuman;
        g.currentSide = 0;
        gTurnOrder.currentSide = 0;
        a = addArmy(0, 3, 3);
        b = addArmy(0, 8, 6);
        select(0, {a});
        resetKeyBindings();
    }
    // Bindings, the shown stack, the map view and the extra options are globals that outlive the
    // fixture, so they are put back before the base class takes the world down.
    void TearDown() override {
        resetKeyBindings();
        resetStackPanel();
        mainMapView().reset();
        gExtraOptions = ExtraOptions{};
        World::TearDown();
    }
    // The key bound to one command, then pressed.
    int press(int command) {
        // Dropping the earlier bindings leaves kKey to this one command, so a request can only
        // come from it. The result is the handler's own: 1 when the key was taken, 0 when it is
        // left to the screen.
        resetKeyBindings();
        setKeyBinding(command, kKey);
        return handleMapCommandKey(kKey);
    }

public:
    // Public because the case tables reach them through a MapCommands reference. Inside a test
    // body, which belongs to a derived class, C++ refuses access to a protected member through a
    // reference to the base.
    int a = 0, b = 0;
};

// Each case starts from the same restored state, changes at most one thing through its setUp,
// presses the key and compares what was sent. Cases that expect nothing pair with one that does
// send, so they show which condition held the command back.
TEST_F(MapCommands, EachActingCommandSendsItsRequestWhenItsConditionHolds) {
    struct Case {
        const char* what;
        int command;
        // Runs after the common state is restored and just before the key is pressed; null when
        // that state is already the case.
        std::function<void(MapCommands&)> setUp;
        std::vector<Sent> sent;
    } const cases[] = {
        {"next stack", kCmdNextStack, nullptr, {{320, {0}}}},
        {"skip stack", kCmdSkipStack, nullptr, {{321, {0}}}},
        {"hold stack", kCmdHoldStack, nullptr, {{322, {0}}}},
        {"deselect", kCmdDeselect, nullptr, {{326, {0}}}},
        {"next stack without a selection", kCmdNextStack, [](MapCommands&) { gStackSelection[0] = {}; }, {}},
        {"deselect while the order is locked", kCmdDeselect, [](MapCommands&) { TurnOrder::setLocked(1); }, {}},
        {"selection of an army not in use", kCmdHoldStack,
         [](MapCommands& t) { g.Army[t.a].setInUse(false); }, {}},
        {"clear destination", kCmdClearDestination,
         [](MapCommands& t) { g.Army[t.a].destX = 9, g.Army[t.a].destY = 9; }, {{330, {0, -1, -1}}}},
        {"clear destination without one", kCmdClearDestination, nullptr, {}},
        {"move without a destination", kCmdMove, nullptr, {}},
        {"arrange city armies", kCmdArrangeCityArmies, nullptr, {{502, {0}}}},
        {"arrange city armies while locked", kCmdArrangeCityArmies, [](MapCommands&) { TurnOrder::setLocked(1); },
         {}},
        {"group the whole stack",
         kCmdGroupWholeStack,
         [](MapCommands& t) {
             // The new army stands on the leader's square but shares no group with it, so grouping
             // has something to change. The shown stack is filled again because it was not built
             // with this army in it.
             const int c = addArmy(0, 3, 3);
             select(0, {t.a, c});
             fillShownStack(0);
         },
         {{329, {}}}},
        {"group a stack that is one group",
         kCmdGroupWholeStack,
         [](MapCommands& t) {
             const int c = addArmy(0, 3, 3);
             // A shared number other than 0 makes the two one group already; 0, which the loop
             // below restores, stands for no group.
             g.Army[t.a].group = g.Army[c].group = 4;
             select(0, {t.a, c});
             fillShownStack(0);
         },
         {}},
        {"vector the stack from its city", kCmdVectorStackToCity, [](MapCommands&) { addCity(2, 2, 0); },
         {{369, {0}}}},
        {"vector the stack off any city", kCmdVectorStackToCity, nullptr, {}},
        {"vector from a razed city", kCmdVectorStackToCity, [](MapCommands&) { addCity(2, 2, 0, 0); }, {}},
        {"vector from a city whose vectoring is blocked", kCmdVectorStackToCity,
         [](MapCommands&) { g.City[addCity(2, 2, 0)].extra218[kCityVectoringByte] = kCityVectorBlocked; }, {}},
        {"vector while humans may not choose targets", kCmdVectorStackToCity,
         [](MapCommands&) {
             // A city covers two by two squares from its own, so one at (2, 2) reaches the stack
             // at (3, 3). With the city in place, the option alone holds the request back.
             addCity(2, 2, 0);
             setNoVectorTargetOn(gExtraOptions, true);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cities added by earlier cases are dropped by the count, so that the case off any city
        // really has none under the stack.
        g.nCity = 0;
        g_sent.clear();
        TurnOrder::setLocked(0);
        gExtraOptions = ExtraOptions{};
        // Armies an earlier case added leave the table.
        for (int id = 1; id < g.nArmy; ++id) g.Army[id].setInUse(id == a || id == b);
        // -1 in both means no destination. The request to clear one is only recorded, so without
        // this line the 9, 9 of an earlier case would still be there for the cases that need none.
        g.Army[a].destX = g.Army[a].destY = -1;
        g.Army[a].group = 0;
        select(0, {a});
        if (c.setUp) c.setUp(*this);
        EXPECT_EQ(press(c.command), 1) << "a bound key is taken whether or not the command runs";
        ASSERT_EQ(g_sent.size(), c.sent.size());
        for (size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(g_sent[i].id, c.sent[i].id);
            // The grouping case lists no words, so for it only the id is checked.
            if (!c.sent[i].words.empty()) {
                EXPECT_EQ(g_sent[i].words, c.sent[i].words);
            }
        }
    }
    TurnOrder::setLocked(0);
}

// The lock is tried first and then lifted, so the same key is seen to do nothing and then to open
// the question. No request may go out either time, since nobody answers the question here.
TEST_F(MapCommands, TheResignKeyAsksItsQuestionWhileTheOrderIsUnlocked) {
    testenv::RecordingPresenter shows;
    shows.install();
    for (int locked : {1, 0}) {
        shows.calls.clear();
        TurnOrder::setLocked(locked);
        EXPECT_EQ(press(kCmdResign), 1);
        EXPECT_EQ(shows.calls, locked ? std::vector<std::string>{} : std::vector<std::string>{"openQuestionScreen"})
            << locked;
        EXPECT_TRUE(g_sent.empty()) << "only a yes asks the host";
    }
}

TEST_F(MapCommands, AnUnboundKeyIsLeftToTheScreen) {
    EXPECT_EQ(handleMapCommandKey(kKey), 0);
    // A binding for another key must not make this one count as bound.
    setKeyBinding(kCmdNextStack, 'n');
    EXPECT_EQ(handleMapCommandKey(kKey), 0);
    EXPECT_EQ(handleMapCommandKey(19), 0) << "the screenshot key stays the screen's";
    EXPECT_TRUE(g_sent.empty());
}

// Scrolling is measured as the change of the view's top-left square, centring by comparing with a
// direct call of centreOn. The last part checks which of these commands the lock and a missing
// capital hold back.
TEST_F(MapCommands, ScrollAndCentreMoveTheMainMap) {
    testenv::RecordingCanvas canvas;
    makeMap(60, 50);
    ASSERT_EQ(mainMapView().setup(0, 0, 528, 480, nullptr), 1);
    g.Army[a].x = 40, g.Army[a].y = 30;
    // The capital is kept as a city index, with -1 for none, as the last part of the test uses it.
    g.Side[0].capital = int16_t(addCity(12, 14, 0));
    struct Case {
        int command;
        int dx, dy;  // expected move of the view's top-left square
    } const cases[] = {
        {kCmdScrollLeft, -1, 0},  {kCmdScrollRight, 1, 0},  {kCmdScrollUp, 0, -1},  {kCmdScrollDown, 0, 1},
        {kCmdScrollLeft5, -5, 0}, {kCmdScrollRight5, 5, 0}, {kCmdScrollUp5, 0, -5}, {kCmdScrollDown5, 0, 5},
    };
    for (const Case& c : cases) {
        // Each case starts in the middle of the map. The view shows 11 by 10 squares, so its
        // corner lies near (25, 20) and five squares in any direction stay clear of the edges of a
        // 60 by 50 map, where a scroll could be cut short.
        mainMapView().centreOn(30, 25);
        int left0, top0, w, h;
        mainMapView().getViewArea(left0, top0, w, h);
        EXPECT_EQ(press(c.command), 1);
        int left, top;
        mainMapView().getViewArea(left, top, w, h);
        EXPECT_EQ(left - left0, c.dx) << "command " << c.command;
        EXPECT_EQ(top - top0, c.dy) << "command " << c.command;
    }

    // Centring on the stack and on the capital lands where centreOn lands.
    auto origin = [] {
        int left, top, w, h;
        mainMapView().getViewArea(left, top, w, h);
        return std::pair{left, top};
    };
    mainMapView().centreOn(40, 30);
    // The expected corners are taken from the view itself, so the test does not depend on how
    // centreOn rounds. The view is left on the capital afterwards, which means the stack command
    // has to move it to pass.
    const auto onStack = origin();
    mainMapView().centreOn(12, 14);
    const auto onCapital = origin();
    press(kCmdCentreOnStack);
    EXPECT_EQ(origin(), onStack);
    press(kCmdCentreOnCapital);
    EXPECT_EQ(origin(), onCapital);

    // Without a capital, or with the order locked for the stack, nothing moves.
    mainMapView().centreOn(30, 25);
    const auto middle = origin();
    g.Side[0].capital = -1;
    EXPECT_EQ(press(kCmdCentreOnCapital), 1);
    EXPECT_EQ(origin(), middle);
    TurnOrder::setLocked(1);
    EXPECT_EQ(press(kCmdCentreOnStack), 1);
    EXPECT_EQ(origin(), middle);
    EXPECT_EQ(press(kCmdScrollDown5), 1);
    EXPECT_NE(origin(), middle) << "scrolling needs no unlocked order";
    TurnOrder::setLocked(0);
}

TEST_F(MapCommands, ShiftedDigitsStoreTheSelectedStack) {
    // The order matters: the index is the slot, one less than the digit. So '%', Shift and 5 on a
    // US keyboard, stores in slot 4, which '5' recalls.
    const int storeKeys[9] = {'!', '@', '#', '$', '%', '^', '&', '*', '('};
    for (int slot = 0; slot < 9; ++slot) {
        EXPECT_EQ(shortcutStoreSlot(storeKeys[slot]), slot);
        EXPECT_EQ(shortcutRecallSlot('1' + slot), slot);
    }
    EXPECT_EQ(shortcutStoreSlot(')'), -1);
    EXPECT_EQ(shortcutRecallSlot('0'), -1);

    EXPECT_EQ(handleMapCommandKey('%'), 1);
    EXPECT_EQ(int(g.StackShortcut[0][4]), a);
    gStackSelection[0] = {};
    EXPECT_EQ(handleMapCommandKey('%'), 1) << "taken without a selection too";
    EXPECT_EQ(int(g.StackShortcut[0][4]), a) << "and the slot is kept";
    EXPECT_TRUE(g_sent.empty());
}

// Army b is put into slot 4 in various states and '5' is pressed. A valid stack is asked for,
// after a deselect if another is selected; a stale or impossible index sends nothing and empties
// the slot, and the key is taken in every case.
TEST_F(MapCommands, DigitsRecallOnlyAStackTheSideStillHasOnTheMap) {
    struct Case {
        const char* what;
        std::function<int(MapCommands&)> slotValue;  // what slot 4 holds
        bool selected;
        std::vector<Sent> sent;
        bool emptied;
    } const cases[] = {
        {"empty slot", [](MapCommands&) { return 0; }, true, {}, false},
        {"own stack, another selected", [](MapCommands& t) { return t.b; }, true, {{326, {0}}, {327, {0, 0}}}, false},
        {"own stack, nothing selected", [](MapCommands& t) { return t.b; }, false, {{327, {0, 0}}}, false},
        {"changed hands",
         [](MapCommands& t) {
             g.Army[t.b].setOwner(3);
             return t.b;
         },
         true, {}, true},
        {"gone", [](MapCommands& t) {
             g.Army[t.b].setInUse(false);
             return t.b;
         },
         true, {}, true},
        {"off the map", [](MapCommands& t) {
             g.Army[t.b].x = -1;
             return t.b;
         },
         true, {}, true},
        {"negative index", [](MapCommands&) { return -3; }, true, {}, true},
        {"past the table", [](MapCommands&) { return int(g.nArmy); }, true, {}, true},
        {"far past the table", [](MapCommands&) { return 30000; }, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_sent.clear();
        // Earlier cases gave b away, took it out of use or moved it off the map, so the three
        // fields they touched are restored.
        g.Army[b].setInUse(true);
        g.Army[b].setOwner(0);
        g.Army[b].x = 8;
        const int value = c.slotValue(*this);
        g.StackShortcut[0][4] = int16_t(value);
        if (c.selected) select(0, {a});
        else gStackSelection[0] = {};
        EXPECT_EQ(handleMapCommandKey('5'), 1);
        ASSERT_EQ(g_sent.size(), c.sent.size());
        for (size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(g_sent[i].id, c.sent[i].id);
            // The table writes 0 for the army of a 327; the index that must really be sent is b's,
            // filled in here.
            const std::vector<int> words = g_sent[i].id == 327 ? std::vector<int>{0, b} : c.sent[i].words;
            EXPECT_EQ(g_sent[i].words, words);
        }
        // A refused index is replaced by 0, the value of an empty slot, so the next press finds
        // nothing to check. A recalled stack stays stored.
        EXPECT_EQ(int(g.StackShortcut[0][4]), c.emptied ? 0 : value);
    }
}

// Both keys have two meanings. If the bindings won, the list would hold a 322 and a 320; instead
// '%' stores a without a request and '5' recalls it, with the deselect first because a stack is
// still selected.
TEST_F(MapCommands, ShortcutsComeBeforeTheBindings) {
    setKeyBinding(kCmdNextStack, '5');
    setKeyBinding(kCmdHoldStack, '%');
    EXPECT_EQ(handleMapCommandKey('%'), 1);
    EXPECT_EQ(handleMapCommandKey('5'), 1);
    EXPECT_EQ(g_sent, (std::vector<Sent>{{326, {0}}, {327, {0, a}}})) << "the recall, not the bound command";
    EXPECT_EQ(int(g.StackShortcut[0][4]), a);
}

// On one machine keys run whoever controls the side. In a network game the side must be human and
// its netPlayer must equal this machine's ownIndex; otherwise the key is reported as taken but
// does nothing.
TEST_F(MapCommands, ANetworkGameSwallowsKeysWhileAnotherMachinesSidePlays) {
    setKeyBinding(kCmdNextStack, kKey);
    struct Case {
        const char* what;
        int players, own, control, netPlayer;
        bool runs;
    } const cases[] = {
        {"one machine, human side", 1, 0, kControlHuman, 0, true},
        {"one machine, computer side", 1, 0, 0, 0, true},
        {"network, own human side", 3, 1, kControlHuman, 1, true},
        {"network, another player's side", 3, 1, kControlHuman, 0, false},
        {"network host, computer side", 3, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_sent.clear();
        g.StackShortcut[0][0] = 0;
        xNetSession.playerCount = int16_t(c.players);
        xNetSession.ownIndex = int16_t(c.own);
        g.Side[0].control = int16_t(c.control);
        g.Side[0].netPlayer = uint8_t(c.netPlayer);
        EXPECT_EQ(handleMapCommandKey('!'), 1);
        // The result is 1 whether the shortcut ran or was swallowed, so the slot, emptied before
        // each case, is what tells the two apart.
        EXPECT_EQ(int(g.StackShortcut[0][0]), c.runs ? a : 0);
        EXPECT_EQ(handleMapCommandKey('z'), c.runs ? 0 : 1) << "an unbound key";
        if (c.players == 1) {
            EXPECT_EQ(handleMapCommandKey(kKey), 1);
            // Neither the stored shortcut nor the unbound key sends anything, so the bound command
            // accounts for the single request.
            EXPECT_EQ(g_sent.size(), 1u);
        }
    }
    xNetSession.playerCount = 1;
    xNetSession.ownIndex = 0;
}

TEST_F(MapCommands, TheMainScreenOffersItsKeysToTheCommands) {
    xcEvent ev;
    // A type 5 event brings the key in its id; the test goes through the screen's own handler to
    // show that it passes keys on.
    ev.type = 5;
    ev.id = '#';
    mainScreenEvent(&ev);
    EXPECT_EQ(int(g.StackShortcut[0][2]), a);
    setKeyBinding(kCmdHoldStack, 'h');
    ev.id = 'h';
    mainScreenEvent(&ev);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, 322);
}

}  // namespace
