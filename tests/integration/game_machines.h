// Several machines of one network game in one process: each its own session,
// reliable link, session service, g, map, dice and machine context, on a
// loopback hub that loses, repeats and delays datagrams. A machine's code
// runs with its state swapped into the globals (`runAs`); `step` lets every
// machine read what arrived and then lets 5 ms pass on the virtual clock.
//
// One harness runs at a time (`GameMachines::current`): its step is also the
// pump a client's sender runs while it waits for its relay.
//
// A machine may have a game folder of its own (`ownFolders`).
//
// Machines that wait for one another (the barriers of a computer turn) run
// `together`: each machine's code in a thread of its own, one thread at a
// time, each handing over whenever it pumps, as separate programs would.
#pragma once
#include <algorithm>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/shell_queue.h"

#include "engine/core/le.h"
#include "engine/core/timer.h"
#include "engine/net/net_link.h"
#include "engine/net/net_session.h"
#include "engine/platform/loopback_hub.h"
#include "engine/platform/clock.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/dispatch.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/rules/state_digest.h"
#include "game/state/game_record.h"
#include "game/state/side.h"

namespace testnet {

struct Machine {
    std::unique_ptr<plat::Transport> service;
    MachineState state;
    xcNetLink link;
    std::vector<int32_t> joinedIds;  // the host: players met in the waiting room
    xcTimer timer;                   // its engine timer, with `ownWindowTimers`
};

// The sides of a network game's world: sides 0 to playing-1 present and
// playing, computer sides with no home city or capital; each side in
// `humans` a human played on the machine of its own number.
inline void seatSides(int playing, std::initializer_list<int> humans) {
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        g.Side[s].present = g.Side[s].playing = s < playing;
        g.Side[s].control = 0;
        g.Side[s].homeCity = g.Side[s].capital = -1;
    }
    for (int s : humans) {
        g.Side[s].control = kControlHuman;
        g.Side[s].netPlayer = uint8_t(s);
    }
}

// The faults of the usual lossy hub: a fifth lost, some repeated and delayed.
inline plat::HubFaults lossyHub() { return plat::HubFaults{20, 10, 25, 0, 40}; }

// The clock the machines' code sees outside `together`: the test's virtual
// clock, except that a timed wait inside a handler the network step runs
// (the host sending a repair's tables while it answers a report) lets every
// other machine read the network each 5 ms of its time, as the other
// programs of a real network read theirs while one program waits. The
// waiting machine reads its own session only where its code does.
class StepOthersClock final : public plat::Clock {
public:
    StepOthersClock(plat::VirtualClock& base, std::function<void()> stepOthers)
        : base_(base), stepOthers_(std::move(stepOthers)) {}
    uint64_t ms() override { return base_.ms(); }
    int64_t unixSeconds() override { return base_.unixSeconds(); }
    void sleep(uint32_t ms) override {
        const uint64_t until = base_.ms() + ms;
        while (base_.ms() < until) waitStep();
    }
    void waitStep() override {
        base_.waitStep();
        stepOthers_();
    }

private:
    plat::VirtualClock& base_;
    std::function<void()> stepOthers_;
};

// The clock the machines' own code sees inside `together`: the test's
// virtual clock, except that a machine's timed wait (a timer, a send waiting
// for a free window entry, a sleep) hands over to the other machines while
// its time passes, as the other programs of a real network run on while one
// waits. Outside a machine's thread it is the clock of the harness's own
// steps (`outside`).
class HandOverClock final : public plat::Clock {
public:
    HandOverClock(plat::Clock& outside, std::function<void()> handOver, std::function<bool()> inMachine)
        : outside_(outside), handOver_(std::move(handOver)), inMachine_(std::move(inMachine)) {}
    uint64_t ms() override { return outside_.ms(); }
    int64_t unixSeconds() override { return outside_.unixSeconds(); }
    void sleep(uint32_t ms) override {
        if (!inMachine_()) {
            outside_.sleep(ms);
            return;
        }
        const uint64_t until = outside_.ms() + ms;
        while (outside_.ms() < until) handOver_();
    }
    void waitStep() override {
        if (inMachine_()) handOver_();
        else outside_.waitStep();
    }

private:
    plat::Clock& outside_;
    std::function<void()> handOver_;
    std::function<bool()> inMachine_;
};

class GameMachines {
public:
    GameMachines(int count, plat::VirtualClock& clock, uint32_t hubSeed, const plat::HubFaults& faults = lossyHub())
        : clock_(clock), hub_(std::make_unique<plat::LoopbackHub>(hubSeed, faults)) {
        for (int k = 0; k < count; ++k) {
            machines_.push_back(std::make_unique<Machine>());
            machines_.back()->service = hub_->createEndpoint();
        }
        live_.assign(size_t(count), true);
        current = this;
        plat::setClockOverride(&stepClock_);
        // Every machine shows through the test's presenter and plays its
        // computer sides with the test's computer player; a test may install
        // one of its own on a machine (runAs) to see that machine's calls apart.
        GamePresenter* shows = gMachine.presenter;
        ComputerPlayer* plays = gMachine.computerPlayer;
        for (int k = 0; k < count; ++k)
            runAs(k, [shows, plays] {
                setPresenter(shows);
                setComputerPlayer(plays);
            });
    }
    ~GameMachines() {
        plat::setClockOverride(nullptr);
        if (current == this) current = nullptr;
        if (!folders_.empty()) std::filesystem::current_path(baseFolder_);
    }
    GameMachines(const GameMachines&) = delete;
    GameMachines& operator=(const GameMachines&) = delete;

    inline static GameMachines* current = nullptr;

    int size() const { return int(machines_.size()); }
    Machine& operator[](int k) { return *machines_[size_t(k)]; }
    plat::LoopbackHub& hub() { return *hub_; }
    // The machine whose state is in the globals, or -1.
    int running() const { return in_; }

    // What a machine does at each step, with its state in (default: the
    // session's poll, which reads and applies what arrived).
    std::function<void(int k)> poll;

    // From now on each machine has an engine timer of its own (a copy of
    // the process's, swapped in with its state: its callbacks and its wait
    // deadline), and every 100 ms of the clock each machine in the game
    // takes its window timer's tick, as each program's shell gives it: the
    // host's stack moves then step on its own move timer.
    void ownWindowTimers() {
        if (timersOwn_) return;
        for (auto& m : machines_) m->timer = xTimer;
        timersOwn_ = true;
        nextTickMs_ = clock_.ms() + kWindowTickMs;
    }

    // Gives each machine a game folder of its own (under the current one):
    // a machine's code runs with its folder as the current directory, as
    // separate programs would each in their own folder.
    void ownFolders() {
        baseFolder_ = std::filesystem::current_path();
        folders_.clear();
        for (int k = 0; k < size(); ++k) {
            folders_.push_back(baseFolder_ / ("machine" + std::to_string(k)));
            std::filesystem::create_directories(folders_.back());
        }
    }
    // Machine k's folder (the current one when they share it).
    std::filesystem::path folder(int k) const {
        return folders_.empty() ? std::filesystem::current_path() : folders_[size_t(k)];
    }

    // Runs `f` with machine k's state in the globals.
    void runAs(int k, const std::function<void()>& f) {
        if (in_ == k) {
            f();
            return;
        }
        const int outer = in_;
        if (outer >= 0) swapIn(outer);
        swapIn(k);
        in_ = k;
        if (!folders_.empty()) std::filesystem::current_path(folders_[size_t(k)]);
        f();
        if (!folders_.empty()) std::filesystem::current_path(outer >= 0 ? folders_[size_t(outer)] : baseFolder_);
        swapIn(k);
        if (outer >= 0) swapIn(outer);
        in_ = outer;
    }

    // f's result on every machine, in order.
    template <class T, class F>
    std::vector<T> onEach(F f) {
        std::vector<T> out;
        for (int k = 0; k < size(); ++k) runAs(k, [&] { out.push_back(f()); });
        return out;
    }

    // One step of the whole network (of the machines still in it). A
    // machine whose body runs in `together` reads the network and takes its
    // window timer's tick inside its own thread, as its program's idle step
    // would inside whatever wait the program is in: a handler that waits
    // there (the host sending a repair's tables) hands over to the others
    // while its time passes, instead of stopping the whole network.
    void step() {
        for (int k = 0; k < size(); ++k)
            if (live_[size_t(k)])
                runAs(k, [this, k] {
                    inMachine(k, [this, k] {
                        const int outer = polling_;
                        polling_ = k;
                        if (poll) poll(k);
                        else gameSession().xPoll();
                        polling_ = outer;
                    });
                });
        clock_.advance(5);
        if (timersOwn_ && clock_.ms() >= nextTickMs_) {
            nextTickMs_ += kWindowTickMs;
            for (int k = 0; k < size(); ++k)
                if (live_[size_t(k)]) runAs(k, [this, k] { inMachine(k, [] { xTimer.xTick(); }); });
        }
    }
    // The pump of a machine's waits: inside `together` the machine hands
    // over to the others (the network steps between their goes); outside
    // it, one step of the whole network.
    static void stepCurrent() {
        if (Fiber* f = fiber_) {
            f->owner->handOver(*f);
            return;
        }
        if (current) current->step();
    }

    // Runs body(k) on each machine listed as if each were its own program:
    // every body in a thread of its own, only one running at a time, with
    // its machine's state in. A body runs until it pumps (its waits, its
    // sender's wait for the relay) or returns; once every body has had its
    // go the network takes a step and `between(round)` runs (a test makes a
    // machine leave there). A body's timed waits pass in rounds too
    // (HandOverClock), its machine reading the network at each step as the
    // program's idle step would (the engine's idle step reads the engine's
    // own session, which no machine of the harness uses).
    // After `maxRounds` rounds a quit is posted, so that every wait ends;
    // true when the bodies returned before that.
    bool together(const std::vector<int>& ks, const std::function<void(int k)>& body,
                  const std::function<void(int round)>& between = nullptr, int maxRounds = 100000) {
        std::vector<std::unique_ptr<Fiber>> fibers;
        fiberOf_.assign(size_t(size()), nullptr);
        for (int k : ks) {
            fibers.push_back(std::make_unique<Fiber>());
            Fiber& f = *fibers.back();
            f.owner = this;
            f.k = k;
            fiberOf_[size_t(k)] = &f;
            f.thread = std::thread([&f, &body] {
                {
                    std::unique_lock<std::mutex> lock(baton_);
                    batonMoved_.wait(lock, [&f] { return f.running; });
                }
                fiber_ = &f;
                body(f.k);
                fiber_ = nullptr;
                std::lock_guard<std::mutex> lock(baton_);
                f.done = true;
                f.running = false;
                batonMoved_.notify_all();
            });
        }
        HandOverClock machineClock(stepClock_, &GameMachines::waitOnClock, [] { return fiber_ != nullptr; });
        plat::setClockOverride(&machineClock);
        bool intime = true;
        for (int round = 0;; ++round) {
            bool open = false;
            for (auto& f : fibers) {
                if (f->done) continue;
                open = true;
                runAs(f->k, [&f] {
                    std::unique_lock<std::mutex> lock(baton_);
                    f->running = true;
                    batonMoved_.notify_all();
                    batonMoved_.wait(lock, [&f] { return !f->running; });
                });
            }
            if (!open) break;
            if (round == maxRounds) {
                intime = false;
                xShellPostQuit(0);
            } else if (round > 2 * maxRounds) {
                std::fprintf(stderr, "machines: a wait did not end on a quit\n");
                std::abort();
            }
            step();
            if (between) between(round);
        }
        for (auto& f : fibers) f->thread.join();
        fiberOf_.clear();
        plat::setClockOverride(&stepClock_);
        return intime;
    }

    // The first machine hosts `game`, the next (players - 1) join it; then
    // each of them has its session connected with the game's dispatcher, the
    // harness's step as its relay pump, and `setUp(k)` run with its state in;
    // the host hands out its player table, and each machine k ends as player
    // k. Machines past `players` stay out (a late joiner, `joinLate`).
    void meet(const char* game, const std::function<void(int k)>& setUp, int players = -1) {
        if (players < 0 || players > size()) players = size();
        ASSERT_TRUE(machines_[0]->service->host(game, kNames[0], 8));
        for (int k = size() - 1; k >= players; --k) live_[size_t(k)] = false;
        for (int k = 1; k < players; ++k) {
            join(k);
            if (::testing::Test::HasFatalFailure()) return;
        }
        for (int k = 0; k < players; ++k) connect(k, setUp);
        const size_t others = size_t(players - 1);
        for (int i = 0; i < 400 && machines_[0]->joinedIds.size() < others; ++i) step();
        ASSERT_EQ(machines_[0]->joinedIds.size(), others);
        std::vector<uint8_t> table(64, 0xFF);
        tavr::putU32(table.data(), machines_[0]->service->ownId());
        for (size_t k = 1; k <= others; ++k) tavr::putU32(table.data() + 4 * k, uint32_t(machines_[0]->joinedIds[k - 1]));
        runAs(0, [&] {
            gameSession().xSend(-2, table.data(), 64, 1);
            gameSession().gameInProgress = 1;
        });
        auto allHaveTable = [this, players] {
            for (int k = 0; k < players; ++k)
                if (!machines_[size_t(k)]->state.session().tableReceived) return false;
            return true;
        };
        for (int i = 0; i < 400 && !allHaveTable(); ++i) step();
        for (int k = 0; k < players; ++k) {
            ASSERT_TRUE((*this)[k].state.session().tableReceived) << k;
            ASSERT_EQ((*this)[k].state.session().playerCount, players) << k;
            ASSERT_EQ((*this)[k].state.session().ownIndex, k) << k;
        }
    }

    // Machine k, left out of the meeting, joins the game under way.
    void joinLate(int k, const std::function<void(int k)>& setUp) {
        join(k);
        if (::testing::Test::HasFatalFailure()) return;
        connect(k, setUp);
        live_[size_t(k)] = true;
    }

    // Machine k leaves the game (its service says so) and takes no more steps.
    void leave(int k) {
        machines_[size_t(k)]->service->destroyPlayer();
        live_[size_t(k)] = false;
    }
    // Machine k takes no more steps (a test then runs it by hand).
    void stopStepping(int k) { live_[size_t(k)] = false; }
    // Machine k takes steps again.
    void resumeStepping(int k) { live_[size_t(k)] = true; }
    bool isLive(int k) const { return live_[size_t(k)]; }

    // Whether no link of a machine in the game has anything in flight.
    bool quiet() {
        for (int k = 0; k < size(); ++k)
            if (live_[size_t(k)] && machines_[size_t(k)]->link.xFreeWindowEntries() != kLinkWindow) return false;
        return true;
    }

    // Steps until no link has anything in flight, then a little longer for
    // the last deliveries.
    void settle() {
        for (int i = 0; i < 200000 && !quiet(); ++i) step();
        for (int i = 0; i < 2000; ++i) step();
    }

    // Every machine holds machine 0's state; the first member one differs
    // in is named.
    void expectAlike() {
        std::unique_ptr<StateSnapshot> first;
        runAs(0, [&] { first = takeStateSnapshot(); });
        for (int k = 1; k < size(); ++k) {
            std::unique_ptr<StateSnapshot> other;
            runAs(k, [&] { other = takeStateSnapshot(); });
            EXPECT_EQ(describeStateDifference(*first, *other), "") << "machine " << k;
        }
    }
    // The machines listed (every machine when none are) hold the state
    // digest of the first listed.
    void expectSameDigest(std::vector<int> ks = {}) {
        if (ks.empty())
            for (int k = 0; k < size(); ++k) ks.push_back(k);
        const std::vector<uint64_t> digests = onEach<uint64_t>([] { return computeStateDigest(); });
        for (int k : ks) EXPECT_EQ(digests[size_t(k)], digests[size_t(ks[0])]) << "machine " << k;
    }

private:
    struct Fiber {
        GameMachines* owner = nullptr;
        int k = 0;
        std::thread thread;
        bool running = false;  // holds the baton
        bool done = false;
        bool handedOver = false;  // waits in handOver for its next go
        const std::function<void()>* errand = nullptr;  // to run there first
    };
    // A body inside `together` hands the baton back and waits for its next
    // go; an errand given meanwhile (its machine's network step) runs in
    // its thread, and the baton goes back again.
    void handOver(Fiber& f) {
        std::unique_lock<std::mutex> lock(baton_);
        for (;;) {
            f.running = false;
            f.handedOver = true;
            batonMoved_.notify_all();
            batonMoved_.wait(lock, [&f] { return f.running; });
            f.handedOver = false;
            if (!f.errand) return;
            // A copy: the giver goes on once this hands over in the middle.
            const std::function<void()> errand = *f.errand;
            f.errand = nullptr;
            lock.unlock();
            errand();
            lock.lock();
        }
    }
    // Runs `f` for machine k (its state in): in its body's thread while the
    // body waits inside `together`, else here.
    void inMachine(int k, const std::function<void()>& f) {
        Fiber* fiber = size_t(k) < fiberOf_.size() ? fiberOf_[size_t(k)] : nullptr;
        if (fiber == fiber_) fiber = nullptr;  // already in its thread
        std::unique_lock<std::mutex> lock(baton_);
        if (!fiber || fiber->done || !fiber->handedOver) {
            lock.unlock();
            f();
            return;
        }
        fiber->errand = &f;
        fiber->running = true;
        batonMoved_.notify_all();
        batonMoved_.wait(lock, [fiber] { return !fiber->running; });
    }
    std::vector<Fiber*> fiberOf_;  // machine k's body inside `together`, or null
    // A body's timed wait: its time passes while the others have their go.
    static void waitOnClock() { fiber_->owner->handOver(*fiber_); }
    inline static std::mutex baton_;
    inline static std::condition_variable batonMoved_;
    inline static thread_local Fiber* fiber_ = nullptr;

    // Exchanges machine k's state (and its own timer) with the globals.
    void swapIn(int k) {
        machines_[size_t(k)]->state.swap();
        if (timersOwn_) std::swap(xTimer, machines_[size_t(k)]->timer);
    }
    static constexpr uint64_t kWindowTickMs = 100;
    bool timersOwn_ = false;
    uint64_t nextTickMs_ = 0;

    static constexpr const char* kNames[] = {"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"};

    // Machine k's service finds the host's game and joins it.
    // Machine k joins the host's session. A seat is freed when the host
    // hears nothing from it for the first word's time, which a joiner whose
    // accept came late through the lossy hub can miss: it joins again then.
    void join(int k) {
        plat::Transport& t = *machines_[size_t(k)]->service;
        plat::Transport& host = *machines_[0]->service;
        const int seated = host.playerCount();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) t.destroyPlayer();
            joinOnce(k, t, host);
            if (::testing::Test::HasFatalFailure()) return;
            // Its first word reaches the host (it goes again after a loss)
            // while both listen, before the next one joins.
            for (int i = 0; i < 300; ++i) {
                t.pump();
                host.pump();
                clock_.advance(5);
            }
            if (t.joinState() == plat::JoinState::Joined && host.playerCount() > seated) return;
        }
        FAIL() << "machine " << k << " lost its seat after every join";
    }
    void joinOnce(int k, plat::Transport& t, plat::Transport& host) {
        t.startList({host.address()});
        for (int i = 0; i < 400 && t.listed().empty(); ++i) {
            t.pump();
            host.pump();
            clock_.advance(5);
        }
        ASSERT_FALSE(t.listed().empty()) << k;
        ASSERT_TRUE(t.startJoin(t.listed()[0], kNames[k % 8]));
        for (int i = 0; i < 1100 && t.joinState() == plat::JoinState::Pending; ++i) {
            t.pump();
            host.pump();
            clock_.advance(5);
        }
        ASSERT_EQ(t.joinState(), plat::JoinState::Joined) << k;
    }

    void connect(int k, const std::function<void(int k)>& setUp) {
        runAs(k, [&, k] {
            Machine& x = *machines_[size_t(k)];
            xcNetSession& s = gameSession();
            s.xAttachLink(&x.link);
            s.xStartSolo();
            s.solo = 0;
            s.receive = dispatchGameMessage;
            s.eventCallback = onEvent;
            s.xConnect(x.service.get());
            gMachine.pump = stepCurrent;
            if (setUp) setUp(k);
        });
    }

    // The host's waiting room: a player joined (code 0) or left (code 1).
    static void onEvent(int code, int, const char*, int value) {
        if (!current || current->in_ < 0) return;
        std::vector<int32_t>& ids = (*current)[current->in_].joinedIds;
        if (code == 0) ids.push_back(value);
        else if (code == 1) ids.erase(std::remove(ids.begin(), ids.end(), value), ids.end());
    }

    plat::VirtualClock& clock_;
    std::vector<std::filesystem::path> folders_;
    std::filesystem::path baseFolder_;
    std::unique_ptr<plat::LoopbackHub> hub_;
    std::vector<std::unique_ptr<Machine>> machines_;
    std::vector<bool> live_;
    int in_ = -1;
    // The machine whose network step runs (outside `together`), and the
    // virtual time the others last read the network while it waited.
    int polling_ = -1;
    bool othersStepping_ = false;
    uint64_t othersSteppedMs_ = 0;
    void stepOthersOfPolling() {
        if (polling_ < 0 || othersStepping_ || fiber_ || clock_.ms() - othersSteppedMs_ < 5) return;
        othersSteppedMs_ = clock_.ms();
        othersStepping_ = true;
        const int waiting = polling_;
        for (int k = 0; k < size(); ++k)
            if (k != waiting && live_[size_t(k)])
                runAs(k, [this, k] {
                    inMachine(k, [this, k] {
                        if (poll) poll(k);
                        else gameSession().xPoll();
                    });
                });
        othersStepping_ = false;
    }
    StepOthersClock stepClock_{clock_, [this] { stepOthersOfPolling(); }};
};

}  // namespace testnet
