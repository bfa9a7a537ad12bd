#include "engine/net/net_lobby.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/debug_log.h"
#include "engine/core/shell_queue.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "engine/platform/datagram_port.h"
#include "engine/platform/udp_transport.h"

namespace {

std::string g_settings;
bool g_settingsGiven = false;
// Owned here, but not a static object with a destructor: the session closes
// while the platform stands (xEndNetwork at the program's end), never among
// the static objects at exit.
plat::Transport* g_transport = nullptr;
xLobbySettings g_inUse;
bool g_started = false;

const char* givenSettings() { return g_settingsGiven ? g_settings.c_str() : std::getenv("THN3_LOBBY"); }

void dropTransport() {
    plat::Transport* t = g_transport;
    g_transport = nullptr;
    delete t;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

[[noreturn]] void fail(const std::string& why) {
    xLog(0, "lobby start failed: %s\n", why.c_str());
    std::fprintf(stderr, "thn3: lobby start failed: %s\n", why.c_str());
    dropTransport();
    std::exit(1);
}

// How long a joiner waits for the host's answer to its question and to its
// join: a host that reads its socket late (a busy machine) still answers.
constexpr uint32_t kFindWaitMs = 20000;
constexpr uint32_t kJoinWaitMs = 20000;

std::string seconds(uint32_t ms) { return std::to_string(ms / 1000) + " s"; }

// Pumps the service until `done` or the wait is up; false when it was up
// (or a quit came first).
template <class Done>
bool pumpUntil(uint32_t waitMs, Done done) {
    plat::Clock& clock = plat::clock();
    const uint64_t start = clock.ms();
    const uint64_t wait = uint64_t(waitMs) * clock.rate();  // meant in real time
    for (;;) {
        g_transport->pump();
        if (done()) return true;
        if (clock.ms() - start >= wait || xShellQuitPending()) return false;
        clock.waitStep();
    }
}

}  // namespace

bool xParseLobbySettings(const char* text, xLobbySettings& out, std::string* error) {
    auto bad = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    xLobbySettings s;
    bool role = false;
    std::string all = text ? text : "";
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string item = trim(all.substr(pos, end - pos));
        pos = end + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == std::string::npos) return bad("\"" + item + "\" is not key=value");
        std::string key = trim(item.substr(0, eq));
        std::string value = trim(item.substr(eq + 1));
        if (strcasecmp(key.c_str(), "role") == 0) {
            if (strcasecmp(value.c_str(), "host") == 0) s.host = true;
            else if (strcasecmp(value.c_str(), "join") == 0) s.host = false;
            else return bad("role is host or join, not \"" + value + "\"");
            role = true;
        } else if (strcasecmp(key.c_str(), "address") == 0) {
            plat::NetAddress a;
            std::string why;
            if (!plat::resolveAddress(value, a, &why)) return bad(why);
            s.address = value;
        } else if (strcasecmp(key.c_str(), "player") == 0) {
            if (value.empty()) return bad("the player name is empty");
            s.player = value;
        } else if (strcasecmp(key.c_str(), "session") == 0) {
            s.session = value;
        } else if (strcasecmp(key.c_str(), "players") == 0) {
            char* endp = nullptr;
            long n = std::strtol(value.c_str(), &endp, 10);
            if (value.empty() || *endp || n < 2 || n > 8) return bad("players is 2 to 8");
            s.players = int(n);
        } else if (strcasecmp(key.c_str(), "start") == 0) {
            char* endp = nullptr;
            long n = std::strtol(value.c_str(), &endp, 10);
            if (value.empty() || *endp || n < 2 || n > 8) return bad("start is 2 to 8");
            s.start = int(n);
        } else {
            return bad("unknown setting \"" + key + "\"");
        }
    }
    if (!role) return bad("no role (host or join)");
    if (s.address.empty()) return bad("no address");
    if (s.player.empty()) return bad("no player name");
    if (s.start > s.players) return bad("start is more than players");
    out = s;
    return true;
}

void xSetLobbySettings(const char* text) {
    g_settingsGiven = text != nullptr;
    g_settings = text ? text : "";
}

int xStartFromLobby(char* playerName, size_t size) {
    const char* text = givenSettings();
    if (!text || !*text) return 0;
    xLobbySettings s;
    std::string error;
    if (!xParseLobbySettings(text, s, &error)) fail(error);

    // A session on this machine stays on the loopback net; one at another
    // address is on the network. A host binds the address given (0.0.0.0:
    // every interface); a joiner any port, on the loopback net or everywhere.
    plat::NetAddress at;
    if (!plat::resolveAddress(s.address, at, &error)) fail(error);
    plat::TransportOptions options;
    options.loopbackOnly = at.loopback();
    options.joinTimeoutMs = kJoinWaitMs * plat::clock().rate();
    std::string bind = s.host ? plat::formatAddress(at) : std::string(at.loopback() ? "127.0.0.1" : "0.0.0.0");
    xCloseLobby();
    g_transport = plat::createUdpTransport(bind, options, &error).release();
    if (!g_transport) fail(error);
    if (s.host) {
        if (!g_transport->host(s.session.c_str(), s.player.c_str(), s.players))
            fail("cannot open a session at " + s.address);
        xLog(0, "lobby: hosting \"%s\" at %s\n", s.session.c_str(), s.address.c_str());
    } else {
        // The host may be busy a while (a loaded machine, a long step):
        // the question and the join go again until the wait is up. A host
        // that answers "full" is joined all the same: the join asks again
        // until its wait is up and takes a seat as soon as one frees.
        g_transport->startList({plat::formatAddress(at)});
        if (!pumpUntil(kFindWaitMs, [] { return !g_transport->answered().empty(); }))
            fail("no open session at " + s.address + " (no answer in " + seconds(kFindWaitMs) + ")");
        plat::SessionInfo found = g_transport->answered()[0];
        if (!g_transport->listed().empty()) found = g_transport->listed()[0];
        if (!g_transport->startJoin(found, s.player.c_str())) fail("the session at " + s.address + " cannot be joined");
        const uint64_t joinStart = plat::clock().ms();
        // The service's own time-out ends the join (a second's margin here).
        pumpUntil(kJoinWaitMs + 1000, [] { return g_transport->joinState() != plat::JoinState::Pending; });
        switch (g_transport->joinState()) {
            case plat::JoinState::Joined:
                break;
            case plat::JoinState::Full:
                fail("the session at " + s.address + " is full (no seat came free in " + seconds(kJoinWaitMs) + ")");
            case plat::JoinState::Refused:
                fail("the host turned the join away (the player name is not allowed)");
            case plat::JoinState::Busy:
                fail("the host was busy with other joins and did not get to this one in " + seconds(kJoinWaitMs));
            default:
                fail("the host did not answer the join in " + seconds(kJoinWaitMs));
        }
        xLog(0, "lobby: joined \"%s\" at %s in %llu ms\n", found.name.c_str(), s.address.c_str(),
             static_cast<unsigned long long>((plat::clock().ms() - joinStart) / plat::clock().rate()));
    }
    if (playerName && size) tavr::copyField(playerName, size, s.player.c_str());
    xNetSession.xConnect(g_transport);
    g_inUse = s;
    g_started = true;
    return 1;
}

bool xLobbySettingsGiven() {
    const char* text = givenSettings();
    return text && *text;
}

bool xGivenLobbySettings(xLobbySettings& out) {
    const char* text = givenSettings();
    return text && *text && xParseLobbySettings(text, out, nullptr);
}

const xLobbySettings* xLobbySettingsInUse() { return g_started ? &g_inUse : nullptr; }

plat::Transport* xLobbyTransport() { return g_transport; }

void xCloseLobby() {
    if (g_transport && xNetSession.transport == g_transport) xNetSession.xConnect(nullptr);
    dropTransport();
    g_started = false;
}

void xEndNetwork() {
    // The farewells go out now, while the clock and the sockets stand.
    if (plat::Transport* t = xNetSession.transport; t && t->inSession()) t->destroyPlayer();
    if (g_transport && g_transport->inSession()) g_transport->destroyPlayer();
    xCloseLobby();
}
