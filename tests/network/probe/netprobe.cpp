// netprobe: one machine of a small network game on 127.0.0.1, on the real
// engine session, reliable transport and UDP session service, in real time.
// Several of them together host, join, exchange numbered messages, check
// order and contents, and leave. Every run ends by itself within 20 seconds.
//
//   netprobe host PLAYERS MESSAGES wait-leaves|linger
//   netprobe join ADDRESS NAME MESSAGES leave|wait-leave|linger
//   netprobe late ADDRESS
//
// The host prints "address A" first; joiners find it there (through the
// lobby start). Lines on the standard output tell the driver what happened.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/le.h"
#include "engine/net/net_link.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/platform/udp_transport.h"

namespace {

constexpr int16_t kData = 400;
constexpr int16_t kDone = 401;
constexpr uint32_t kRunLimitMs = 20000;

plat::SystemClock g_clock;
int g_messages = 0;
int g_next[kMaxPlayers] = {};
bool g_done[kMaxPlayers] = {};
int g_leaves = 0;
bool g_lost = false, g_rejected = false;
std::vector<std::string> g_joinedNames;
std::vector<int32_t> g_joinedIds;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
    std::printf("\n");
    std::fflush(stdout);
}

[[noreturn]] void quit(int code, const char* why) {
    say("%s", why);
    std::exit(code);
}

void checkTime() {
    if (g_clock.ms() > kRunLimitMs) quit(3, "error: out of time");
}

uint8_t patternByte(int n, int i) { return uint8_t(n * 31 + i); }

int onMessage(MsgRecord* m) {
    int s = m->sender;
    switch (m->id) {
        case kData: {
            int origin = tavr::getU16(m->payload);
            int n = int(tavr::getU32(m->payload + 2));
            if (s < 0 || s >= kMaxPlayers || origin != s) quit(2, "error: a message credited to the wrong player");
            if (n != g_next[s]) quit(2, "error: a message out of order, lost or repeated");
            for (int i = 6; i < 6 + n % 200; ++i)
                if (m->payload[i] != patternByte(n, i)) quit(2, "error: a message damaged");
            ++g_next[s];
            break;
        }
        case kDone:
            if (s >= 0 && s < kMaxPlayers) g_done[s] = true;
            break;
        case -4:
            say("player %d left", s);
            ++g_leaves;
            break;
        case -6:
            say("lost");
            g_lost = true;
            break;
        case -7:
            say("rejected");
            g_rejected = true;
            break;
        default:
            break;
    }
    return 0;
}

void onEvent(int code, int, const char* text, int value) {
    if (code != 0) return;
    g_joinedIds.push_back(value);
    g_joinedNames.push_back(text ? text : "");
    say("joined %s", text ? text : "");
}

void idle() {
    xNetPoll();
    g_clock.sleep(1);
    checkTime();
}

// Sends the messages, then "done" once everything from everyone is here and
// everything of ours is acknowledged; returns when everyone is done.
void exchange() {
    int players = xGetNumPlayers(), own = xGetOwnPlayer();
    int sent = 0;
    bool doneSent = false;
    for (;;) {
        if (sent < g_messages && xNetLink.xFreeWindowEntries() > 0) {
            uint8_t p[6 + 200];
            int n = sent++;
            tavr::putU16(p, uint16_t(own));
            tavr::putU32(p + 2, uint32_t(n));
            for (int i = 6; i < 6 + n % 200; ++i) p[i] = patternByte(n, i);
            xNetSend(kData, p, 6 + n % 200);
        }
        bool all = sent == g_messages && xNetLink.xFreeWindowEntries() == kLinkWindow;
        for (int i = 0; i < players; ++i) all = all && g_next[i] == g_messages;
        if (all && !doneSent) {
            xNetSend(kDone, nullptr, 0);
            doneSent = true;
            say("exchange complete: %d messages from each of %d players", g_messages, players);
        }
        // Over once everyone is done and our own "done" is acknowledged by all,
        // so nobody waits for it after we go.
        bool everyone = doneSent && xNetLink.xFreeWindowEntries() == kLinkWindow;
        for (int i = 0; i < players; ++i) everyone = everyone && g_done[i];
        if (everyone) return;
        if (g_lost) quit(2, "error: the session was lost during the exchange");
        idle();
    }
}

void linger(uint32_t ms) {
    uint64_t until = g_clock.ms() + ms;
    while (g_clock.ms() < until) idle();
}

int host(int players, const char* end) {
    std::string error;
    std::unique_ptr<plat::Transport> t = plat::createUdpTransport("127.0.0.1", plat::TransportOptions{}, &error);
    if (!t || !t->host("probe", "Host", 8)) quit(1, ("error: " + error).c_str());
    xNetSession.xConnect(t.get());
    say("address %s", t->address().c_str());
    while (int(g_joinedIds.size()) < players - 1) {
        xNetReceive();
        g_clock.sleep(1);
        checkTime();
    }
    // Start the game: the player table, host first, then in the order of joining.
    uint8_t table[kMaxPlayers * 4];
    std::memset(table, 0xFF, sizeof table);
    tavr::putU32(table, t->ownId());
    for (size_t i = 0; i < g_joinedIds.size(); ++i) tavr::putU32(table + 4 * (i + 1), uint32_t(g_joinedIds[i]));
    xNetSession.xSend(-2, table, sizeof table, 1);
    xNetSession.gameInProgress = 1;
    say("started with %d players", xGetNumPlayers());
    exchange();
    if (std::strcmp(end, "wait-leaves") == 0) {
        while (xGetNumPlayers() > 1) idle();
        say("alone");
    } else {
        linger(4000);
    }
    return 0;
}

void lobbyJoin(const char* address, const char* name) {
    std::string settings = std::string("role=join;address=") + address + ";player=" + name;
    xSetLobbySettings(settings.c_str());
    char given[32];
    if (xStartFromLobby(given, sizeof given) != 1) quit(1, "error: no lobby start");
    // Announce ourselves, as the launcher does.
    uint8_t joined[36] = {};
    tavr::putU32(joined, uint32_t(xNetSession.ownPlayerId));
    tavr::copyField(reinterpret_cast<char*>(joined + 4), 32, given);
    xNetSession.xSend(-1, joined, sizeof joined, 1);
}

int join(const char* address, const char* name, const char* end) {
    lobbyJoin(address, name);
    while (!xNetSession.tableReceived) {
        xNetReceive();
        if (g_lost || g_rejected) quit(2, "error: turned away before the game");
        g_clock.sleep(1);
        checkTime();
    }
    say("joined as index %d of %d", xGetOwnPlayer(), xGetNumPlayers());
    exchange();
    if (std::strcmp(end, "wait-leave") == 0) {
        while (g_leaves == 0) idle();
    } else if (std::strcmp(end, "linger") == 0) {
        linger(4000);
        return 0;
    }
    xNetSession.xLeave();
    say("left");
    return 0;
}

int late(const char* address) {
    lobbyJoin(address, "Late");
    while (!g_rejected) {
        xNetReceive();
        if (xNetSession.tableReceived) quit(2, "error: a late player was let in");
        g_clock.sleep(1);
        checkTime();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    plat::setClockOverride(&g_clock);
    xNetSession.receive = onMessage;
    xNetSession.eventCallback = onEvent;
    xNetSession.playerCount = 1;
    std::string role = argc > 1 ? argv[1] : "";
    int r = 1;
    if (role == "host" && argc == 5) {
        g_messages = std::atoi(argv[3]);
        r = host(std::atoi(argv[2]), argv[4]);
    } else if (role == "join" && argc == 6) {
        g_messages = std::atoi(argv[4]);
        r = join(argv[2], argv[3], argv[5]);
    } else if (role == "late" && argc == 3) {
        r = late(argv[2]);
    } else {
        std::fprintf(stderr,
                     "usage: netprobe host PLAYERS MESSAGES wait-leaves|linger\n"
                     "       netprobe join ADDRESS NAME MESSAGES leave|wait-leave|linger\n"
                     "       netprobe late ADDRESS\n");
        return 64;
    }
    xCloseLobby();
    say("end");
    return r;
}
