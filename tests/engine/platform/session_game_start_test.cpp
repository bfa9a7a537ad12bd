// The session service through a game's start: a seat the game's player
// table names is a player of the game (only the time-out puts it out,
// however late its first word); the host tells a seat it has heard from one
// it has not; an endpoint that serves the session through a long step of
// its program keeps its place; a player's own leave is told apart from a
// silence or a removal.
#include "tests/engine/platform/session_test_fixture.h"

namespace {

using namespace sessiontest;
using plat::NoticeType;

// The first notice of `type` a peer got, and whether it had one.
const Got* first(const Peer& p, NoticeType type, plat::PlayerId from = 0) {
    for (const Got& g : p.got)
        if (g.type == type && (from == 0 || g.from == from)) return &g;
    return nullptr;
}

// A seat the host has not heard from since its join is freed after the first
// word's time, unless the game's player table (the succession order) names
// it: then it is a player of the game, which only the time-out puts out, and
// which has its roster and what waited for it as soon as it speaks.
TEST_F(HandPlayed, ASeatTheGamesTableNamesIsNotFreedForALateFirstWord) {
    struct Case {
        const char* what;
        bool inTable;
        bool speaks;       // after twice the first word's time
        bool freedEarly;   // gone at the first word's time
        bool putOutLater;  // gone at the time-out
    } const cases[] = {
        {"a seat of the waiting room", false, true, true, false},
        {"a seat of the game's table that speaks late", true, true, false, false},
        {"a seat of the game's table that never speaks", true, false, false, true},
    };
    uint32_t nonce = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.got.clear();
        const uint32_t id = joinAs(mine, key, ++nonce);
        ASSERT_NE(id, 0u);
        EXPECT_FALSE(a.t->playerHeard(id)) << "not heard since its join";
        EXPECT_TRUE(a.t->playerHeard(a.t->ownId()));
        if (c.inTable) {
            const plat::PlayerId table[] = {a.t->ownId(), id};
            a.t->setSuccession(table, 2);
        }
        ASSERT_EQ(a.t->send(plat::kAllPlayers, "start", 5, true), plat::SendResult::Ok);
        run({&a}, options.firstWordMs + 100);
        EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), c.freedEarly ? 1 : 0);
        run({&a}, options.firstWordMs);
        if (c.speaks && !c.freedEarly) {
            send(plat::wire::kKeepAlive, instance, id, nullptr, 0, key, ++counter);
            EXPECT_TRUE(a.t->playerHeard(id));
            bool roster = false, start = false;
            plat::NetAddress from;
            size_t n = 0;
            for (int i = 0; i < 4; ++i) {
                run({&a}, 50);
                while (raw->receiveFrom(from, got, sizeof got, n)) {
                    plat::wire::Parsed p;
                    if (!plat::wire::parse(got, n, p)) continue;
                    roster = roster || p.head.kind == plat::wire::kRoster;
                    start = start || (p.head.kind == plat::wire::kGData &&
                                      std::string(reinterpret_cast<const char*>(p.body), p.bodyLen) == "start");
                }
            }
            EXPECT_TRUE(roster && start) << "its first word brings the roster and what waited for it";
        }
        run({&a}, options.dropAfterMs - 2 * options.firstWordMs);
        EXPECT_EQ(a.count(NoticeType::PlayerLeft, id), c.freedEarly || c.putOutLater ? 1 : 0)
            << "the time-out from its join, or from its late word";
        if (a.t->playerHeard(id)) {  // the player leaves, to make room for the next case
            send(plat::wire::kLeave, instance, id, nullptr, 0, key, ++counter);
            run({&a}, 50);
        }
        a.t->setSuccession(nullptr, 0);
        ASSERT_EQ(a.t->playerCount(), 1);
        plat::NetAddress from;
        size_t n = 0;
        while (raw->receiveFrom(from, got, sizeof got, n)) {
        }
    }
}

// A program busy with a long step (a game's load) that serves its session
// meanwhile keeps its place in it, whichever side of the session it is, and
// reads what came during the step afterwards, all of it and in order; one
// that does not serve it is put out (or takes the host for gone) once the
// step outlasts the time-out.
TEST_F(SessionTransportTest, AProgramThatServesItsSessionThroughALongStepKeepsItsPlace) {
    struct Case {
        const char* what;
        bool busyIsHost;
        bool serves;
    } const cases[] = {
        {"a member serving through its step", false, true},
        {"the host serving through its step", true, true},
        {"a member stalled in its step", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub = std::make_unique<plat::LoopbackHub>(23);
        Peer a = endpoint(), b = endpoint();
        ASSERT_TRUE(a.t->host("G", "Ann", 8));
        join(b, a, "Bob");
        run({&a, &b}, 200);
        Peer& busy = c.busyIsHost ? a : b;
        Peer& other = c.busyIsHost ? b : a;
        // The other sends 40 guaranteed messages while the busy one reads
        // no notice: it keeps and confirms them all.
        const int sends = 40;
        for (uint32_t t = 0, sent = 0; t < 3 * options.dropAfterMs; t += 5) {
            other.read();
            if (sent < sends && t % 100 == 0) {
                const std::string text = "m" + std::to_string(sent++);
                ASSERT_EQ(other.t->send(busy.t->ownId(), text.data(), text.size(), true), plat::SendResult::Ok);
            }
            if (c.serves && t % 100 == 0) busy.t->serve();
            clock().advance(5);
        }
        run({&a, &b}, 2000);
        const bool kept = c.serves;
        EXPECT_EQ(other.count(NoticeType::PlayerLeft, busy.t->ownId()), kept ? 0 : 1);
        EXPECT_EQ(busy.t->inSession(), kept);
        if (!kept) continue;
        std::vector<std::string> expected;
        for (int i = 0; i < sends; ++i) expected.push_back("m" + std::to_string(i));
        EXPECT_EQ(busy.dataFrom(other.t->ownId()), expected) << "what came during the step, whole and in order";
    }
}

// A player's own leave is told apart from a silence or a removal: the
// service's notice of a player who left, and of a session lost when its last
// other player left, says whether it left of its own accord, on the host and
// on every member, and names the last player.
TEST_F(SessionTransportTest, APlayersOwnLeaveIsToldApartFromASilenceOrARemoval) {
    enum Who { kBob, kHost };
    enum How { kLeaves, kFallsSilent, kIsRemoved };
    struct Case {
        const char* what;
        Who who;
        How how;
        bool ownAccord;
    } const cases[] = {
        {"Bob leaves", kBob, kLeaves, true},
        {"Bob falls silent", kBob, kFallsSilent, false},
        {"the host leaves Cy alone", kHost, kLeaves, true},
        {"the host falls silent on Cy alone", kHost, kFallsSilent, false},
        {"the host puts Cy out", kHost, kIsRemoved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub = std::make_unique<plat::LoopbackHub>(5);
        Peer a = endpoint(), b = endpoint(), cy = endpoint();
        ASSERT_NO_FATAL_FAILURE(hostBobAndCy(a, b, cy));
        run({&a, &b, &cy}, 200);
        const plat::PlayerId idb = b.t->ownId(), idc = cy.t->ownId();
        if (c.who == kBob) {
            if (c.how == kLeaves) b.t->destroyPlayer();
            run({&a, &cy}, c.how == kFallsSilent ? options.dropAfterMs + 500 : 200);
            for (const Peer* p : {&a, &cy}) {
                const Got* g = first(*p, NoticeType::PlayerLeft, idb);
                ASSERT_TRUE(g);
                EXPECT_EQ(g->left, c.ownAccord);
                EXPECT_EQ(g->name, "Bob");
            }
            continue;
        }
        b.t->destroyPlayer();  // Cy is left with the host
        run({&a, &b, &cy}, 200);
        if (c.how == kLeaves) a.t->destroyPlayer();
        if (c.how == kIsRemoved) a.t->removePlayer(idc);
        run({&cy}, c.how == kFallsSilent ? options.dropAfterMs + 500 : 200);
        const Got* g = first(cy, NoticeType::SessionLost);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->left, c.ownAccord);
        EXPECT_EQ(g->name, "Ann");
    }
}

}  // namespace
