/*
 * Takes the launcher from a chosen connection method to a network game: an endpoint is made for
 * the method, then hosts a session, or searches for sessions and joins one. gLauncher.transport
 * owns the endpoint while xNetSession only points at it, so the pointer is set after the session
 * stands and cleared before the endpoint goes. Players then collect in gLauncher.joined through
 * launcherNetEvent, and the order of that list becomes the player table sent at the start. Waits
 * for the network are loops that pump the endpoint and end early when the shell is asked to quit.
 */
#include "game/frontend/launcher_session.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/core/shell_queue.h"
#include "engine/message_box.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_ini.h"
#include "engine/net/net_session.h"
#include "engine/platform/backend.h"
#include "engine/platform/clock.h"
#include "engine/platform/udp_transport.h"
#include "game/frontend/launcher.h"
#include "game/frontend/launcher_settings.h"
#include "game/state/game_log.h"

namespace {

// Only the pointer is kept, so the hooks must outlive every use of the launcher's network. Null
// selects the platform's methods, endpoints and addresses.
const LauncherNetHooks* g_hooks = nullptr;

constexpr uint32_t kSearchMs = 5000;
// Counted in bytes. It bounds the names kept in the waiting room's list; a name sent in a control
// message is cut sooner, to 31 bytes.
constexpr size_t kListedNameChars = 40;
constexpr int kMostPlayers = 8;
// The application identity of the game's sessions.
constexpr const char* kApplicationIdentity = "{59F5A260-E7FC-11D1-96CB-0080ADA6F431}";

std::vector<std::string> methods() { return g_hooks ? g_hooks->methods : plat::transportMethods(); }

std::unique_ptr<plat::Transport> makeEndpoint(const std::string& method, bool hosting) {
    if (g_hooks) return g_hooks->create(method, hosting);
    std::string error;
    auto t = plat::createTransport(method, hosting, &error);
    if (!t) xLog(0, "launcher: no endpoint for \"%s\": %s\n", method.c_str(), error.c_str());
    return t;
}

std::vector<std::string> knownAddresses() {
    return g_hooks ? g_hooks->knownAddresses : plat::knownSessionAddresses();
}

// One pass of a wait for the network: the other machines (tests), then a
// step of the clock.
void waitPass() {
    // An empty idle function is skipped, since calling an empty std::function throws. The sleep
    // below keeps the waiting loops from spinning.
    if (g_hooks && g_hooks->idle) g_hooks->idle();
    plat::clock().sleep(5);
}

void errorBox(const char* text, bool warning) {
    xMessageBox("Error", text, plat::kMbOk | (warning ? plat::kMbIconWarning : 0));
}

// A control message naming a player: its id and its name in 32 bytes.
void sendPlayerControl(int16_t id, int32_t player, const std::string& name) {
    uint8_t payload[36] = {};
    tavr::putU32(payload, uint32_t(player));
    // At most 31 of the field's 32 bytes are copied and the array starts zeroed, so the name ends
    // in a zero even when cut: a name of 40 characters goes out as its first 31.
    std::strncpy(reinterpret_cast<char*>(payload + 4), name.c_str(), 31);
    xNetSession.xSend(id, payload, sizeof payload, 1);
}

// Keeps lines and tags in step: the tag goes in at the index of its line. The index is taken
// before the insertion, which invalidates the iterator. With lines A and C, a new B gets index 1
// in both; an equal name goes after those already there. The selection returns to the first line
// because earlier indices may have shifted.
void listInsertSorted(LauncherControl& list, const std::string& line, int tag) {
    auto at = std::upper_bound(list.lines.begin(), list.lines.end(), line);
    size_t i = size_t(at - list.lines.begin());
    list.lines.insert(at, line);
    list.tags.insert(list.tags.begin() + long(i), tag);
    list.selected = 0;
    list.top = 0;
}

// Gives the tag of a shown line, that is, its index in the unsorted methods or sessions. The
// result is -1 without a list, without a selection, or for a line beyond the end, so callers need
// only test for a negative number.
int pickedLine(LauncherControl* list, int line) {
    if (!list) return -1;
    if (line < 0) line = list->selected;
    if (line < 0 || line >= int(list->lines.size())) return -1;
    return list->tags[size_t(line)];
}

// Forgets the connection: the own player leaves and the endpoint goes (the
// launcher's own, or the one a lobby start made).
void dropEndpoint() {
    if (gLauncher.transport) {
        // The session must let go of the pointer before reset() destroys the endpoint. When the
        // session is connected to something else, that connection is left alone here.
        if (xNetSession.transport == gLauncher.transport.get()) xNetSession.xConnect(nullptr);
        if (gLauncher.transport->inSession()) gLauncher.transport->destroyPlayer();
        gLauncher.transport.reset();
    }
    if (plat::Transport* lobby = xLobbyTransport()) {
        if (lobby->inSession()) lobby->destroyPlayer();
        xCloseLobby();
    }
    xNetSession.playerCount = 1;
}

}  // namespace

void setLauncherNetHooks(const LauncherNetHooks* hooks) { g_hooks = hooks; }

// Each method is tried by making an endpoint that is destroyed again at once. The tags hold
// indices into gLauncher.methods because sorting changes the order: methods B, A show as A with
// tag 1 and B with tag 0. With nothing to offer, the selection stays -1 and the focus does not
// move.
void fillConnectionList(LauncherControl& list) {
    list.lines.clear();
    list.tags.clear();
    list.selected = -1;
    gLauncher.methods = methods();
    for (size_t i = 0; i < gLauncher.methods.size(); ++i) {
        // A method whose endpoint cannot be made is not offered.
        if (!makeEndpoint(gLauncher.methods[i], false)) continue;
        listInsertSorted(list, gLauncher.methods[i], int(i));
        gLauncher.focus = list.id;
    }
}

// A host ends on page 5 with its session open, a joiner on page 4 with the sessions found; both
// return 1. Failures return 0 after a box: a session that cannot be created leads to page 2, an
// empty search back to page 3.
int openConnection(int line) {
    int method = pickedLine(findLauncherControl(kLaunchMethods), line);
    if (method < 0) return 0;
    gLauncher.joined.clear();
    gLauncher.transport = makeEndpoint(gLauncher.methods[size_t(method)], gLauncher.isHost != 0);
    if (!gLauncher.transport) {
        errorBox("Error initializing the connection", false);
        return 0;
    }
    if (gLauncher.isHost) {
        if (!gLauncher.transport->host(gLauncher.gameName.c_str(), gLauncher.playerName.c_str(), kMostPlayers)) {
            // A plain reset is enough here, as xNetSession has not been given this endpoint yet.
            gLauncher.transport.reset();
            errorBox("Error creating a session", false);
            showLauncherPage(2);
            return 0;
        }
        xNetSession.xConnect(gLauncher.transport.get());
        showLauncherPage(5);
        // The list was cleared above, so the host is entered first. With a single entry
        // launcherNetEvent has nobody to announce it to and sends nothing.
        launcherPlayerJoined(gLauncher.playerName.c_str(), int32_t(gLauncher.transport->ownId()));
        return 1;
    }
    showLauncherPage(4);
    gLauncher.searching = true;
    plat::host().setSystemCursor(plat::SystemCursor::Wait);
    gLauncher.sessions.clear();
    gLauncher.transport->startList(knownAddresses());
    const uint64_t until = plat::clock().ms() + kSearchMs;
    // The search runs its full 5000 ms even after a session has answered, so that slower hosts are
    // listed too. Only a quit shortens it.
    while (plat::clock().ms() < until && !xShellQuitPending()) {
        gLauncher.transport->pump();
        waitPass();
    }
    gLauncher.sessions = gLauncher.transport->listed();
    gLauncher.searching = false;
    plat::host().setSystemCursor(plat::SystemCursor::Arrow);
    LauncherControl* list = findLauncherControl(kLaunchSessions);
    if (list) {
        list->lines.clear();
        list->tags.clear();
        for (size_t i = 0; i < gLauncher.sessions.size(); ++i) {
            // The tag leads joinSession back to the right entry of gLauncher.sessions after
            // sorting, and keeps two sessions of the same name apart.
            listInsertSorted(*list, gLauncher.sessions[i].name, int(i));
            gLauncher.focus = list->id;
        }
    }
    // An empty list also results when a quit cut the search short, and a page without the session
    // list is treated the same way. The connection is dropped before the box is shown.
    if (list && !list->lines.empty()) return 1;
    closeConnection();
    errorBox("No sessions were found to connect to", true);
    showLauncherPage(3);
    return 0;
}

int joinSession(int line) {
    int session = pickedLine(findLauncherControl(kLaunchSessions), line);
    if (session < 0 || !gLauncher.transport) return 0;
    plat::Transport& t = *gLauncher.transport;
    bool joined = t.startJoin(gLauncher.sessions[size_t(session)], gLauncher.playerName.c_str());
    // This wait has no time limit of its own: it lasts until the endpoint leaves Pending or a quit
    // comes. After a quit the state is still not Joined, so the test below takes the failure path.
    while (joined && t.joinState() == plat::JoinState::Pending && !xShellQuitPending()) {
        t.pump();
        waitPass();
    }
    if (!joined || t.joinState() != plat::JoinState::Joined) {
        closeConnection();
        errorBox("Error opening session", true);
        showLauncherPage(2);
        return 0;
    }
    xNetSession.xConnect(gLauncher.transport.get());
    gLauncher.joined.clear();
    // Sent only after xConnect, since it goes out through xNetSession. The joiner does not enter
    // itself in the list here; the host answers a new name by sending its whole list, and the
    // joiner's own name comes with it.
    sendPlayerControl(-1, int32_t(t.ownId()), gLauncher.playerName);
    showLauncherPage(5);
    return 1;
}

void closeConnection() { dropEndpoint(); }

// Only tells the others; the endpoint still stands on return, and closeConnection is what drops
// it. The result is 0 when there was nobody to tell.
int leaveWaitingRoom() {
    plat::Transport* t = xNetSession.transport;
    if (gLauncher.page != 5 || !t) return 0;
    if (gLauncher.isHost) {
        xNetSession.xSend(-3, nullptr, 0, 1);
    } else {
        sendPlayerControl(-4, int32_t(t->ownId()), gLauncher.playerName);
    }
    // The word must get out before the endpoint goes: the service repeats a
    // guaranteed send until it is confirmed; give it a moment.
    const uint64_t until = plat::clock().ms() + 300;
    while (plat::clock().ms() < until && !xShellQuitPending()) {
        t->pump();
        waitPass();
    }
    return 1;
}

void startHostedGame() {
    if (!gLauncher.isHost || !xNetSession.transport) return;
    // Slot i holds the id of the i-th player in the waiting room, and free slots hold -1. Players
    // with ids 5 and 9 give 5, 9, -1 and so on. launcherPlayerName counts in the same order.
    uint8_t table[kMaxPlayers * 4];
    for (int i = 0; i < kMaxPlayers; ++i)
        tavr::putU32(table + 4 * i, uint32_t(i < int(gLauncher.joined.size()) ? gLauncher.joined[size_t(i)].id : -1));
    xNetSession.xSend(-2, table, sizeof table, 1);
    // The game's players are fixed from here: one who joins the session now
    // is turned away, by this host or by the member that takes its place
    // (each member marks the game under way as the table comes).
    xNetSession.gameInProgress = 1;
    gLauncher.done = true;
}

// Takes ownership of the connection either way. On failure the own player is taken out of the
// session first, and the endpoint is destroyed on return.
int createLauncherPlayer(std::unique_ptr<plat::Transport> connection, const ZonePlayerName& name) {
    if (!connection || !connection->inSession() || !connection->ownId()) {
        if (connection && connection->inSession()) connection->destroyPlayer();
        errorBox("Error creating a local player", false);
        return 0;
    }
    gLauncher.joined.clear();
    gLauncher.transport = std::move(connection);
    xNetSession.xConnect(gLauncher.transport.get());
    showLauncherPage(5);
    if (gLauncher.isHost)
        launcherPlayerJoined(tavr::netName(name.shortName).c_str(), int32_t(gLauncher.transport->ownId()));
    return 1;
}

void completeLauncherSessionDesc(ZoneSessionDesc& desc) {
    desc.flags = 0x44;  // keep-alive and host migration
    desc.maxPlayers = kMostPlayers;
    desc.application = kApplicationIdentity;
}

std::vector<std::string> launcherConnectionMethods() { return methods(); }

// Works on a local endpoint and leaves gLauncher and xNetSession untouched, so each failure simply
// destroys the endpoint on return. The `error` pointer may be null.
std::unique_ptr<plat::Transport> openLobbyConnection(const ZoneConnectionSettings& settings, std::string* error) {
    const bool hosting = settings.flags == ZoneConnectionSettings::kCreate;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::unique_ptr<plat::Transport>();
    };
    if (!hosting && settings.flags != ZoneConnectionSettings::kJoin) return fail("neither create nor join");
    std::unique_ptr<plat::Transport> t = makeEndpoint(settings.provider, hosting);
    if (!t) return fail("no endpoint for the provider");
    const std::string player = tavr::netName(settings.player.shortName);
    // A limit of 4 stays 4, 20 becomes 8, and zero or a negative number means 8.
    const int most =
        settings.session.maxPlayers > 0 ? std::min(settings.session.maxPlayers, kMostPlayers) : kMostPlayers;
    if (hosting) {
        if (!t->host(tavr::netName(settings.session.sessionName).c_str(), player.c_str(), most))
            return fail("the session cannot be created");
        return t;
    }
    // The host listens on one of the session ports at the address it gave.
    std::vector<std::string> at;
    if (g_hooks) {
        at = g_hooks->knownAddresses;
    } else if (settings.address.find(':') != std::string::npos) {
        // A colon means that the port is already part of the address. Without one, every session
        // port from kDefaultSessionPort up is tried at that address.
        at.push_back(settings.address);
    } else {
        for (int i = 0; i < plat::kSessionPortCount; ++i)
            at.push_back(settings.address + ":" + std::to_string(plat::kDefaultSessionPort + i));
    }
    t->startList(at);
    const uint64_t until = plat::clock().ms() + kSearchMs;
    // Unlike the search in openConnection, this one ends with the first session listed.
    while (t->listed().empty() && plat::clock().ms() < until && !xShellQuitPending()) {
        t->pump();
        waitPass();
    }
    std::vector<plat::SessionInfo> found = t->listed();
    if (found.empty()) return fail("no session at the address");
    // The arranged session by its name; else the one found there.
    plat::SessionInfo chosen = found[0];
    // The loop does not stop at a match, so of several sessions with this name the last one listed
    // is taken.
    for (const plat::SessionInfo& s : found)
        if (s.name == settings.session.sessionName) chosen = s;
    if (!t->startJoin(chosen, player.c_str())) return fail("the session cannot be joined");
    while (t->joinState() == plat::JoinState::Pending && !xShellQuitPending()) {
        t->pump();
        waitPass();
    }
    if (t->joinState() != plat::JoinState::Joined) return fail("the session cannot be joined");
    return t;
}

void launcherPlayerJoined(const char* name, int32_t id) { launcherNetEvent(0, 1, name, id); }

void launcherNetEvent(int code, int arg, const char* text, int value) {
    auto& list = gLauncher.joined;
    switch (code) {
        case 0: {
            // A known id is ignored. The host sends its whole list again for each newcomer, so
            // members hear the same players repeatedly.
            for (const LauncherPlayer& p : list)
                if (p.id == value) return;
            // An id of -1 is refused because it marks a free slot in the host's table. A full list
            // drops the newcomer silently.
            if (arg == 0 || value == -1 || list.size() >= size_t(kLauncherMaxJoined)) return;
            LauncherPlayer p;
            p.id = value;
            // A null text becomes an empty name; building a std::string from a null pointer is
            // undefined.
            p.name = std::string(text ? text : "").substr(0, kListedNameChars);
            list.push_back(p);
            // Every joiner's list is the host's: the whole list goes again.
            if (gLauncher.isHost && list.size() > 1)
                for (const LauncherPlayer& q : list) sendPlayerControl(-1, q.id, q.name);
            return;
        }
        case 1:
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].id == value) {
                    // Players behind the one who left move up a place, which also changes their
                    // slot in the table. Ids are unique in the list, so one removal is enough.
                    list.erase(list.begin() + long(i));
                    return;
                }
            return;
        case 2:
            // The cancellation counts only in the waiting room; on any other page it is ignored.
            if (gLauncher.page != 5) return;
            errorBox("The host has cancelled this game", false);
            showLauncherPage(1);
            gLauncher.hostCancelled = true;
            return;
        case 3:
            // The host's table: the game starts, and a join from now on is
            // turned away should this machine become the host.
            xNetSession.gameInProgress = 1;
            gLauncher.done = true;
            return;
        case -50:
            // The message carries no data: its handler, msgAddGameLogStat, needs only the sender.
            xNetSend(521, nullptr, 0);
            return;
        default:
            return;
    }
}

// The pointer leads into gLauncher.joined and holds only until that list changes.
const char* launcherPlayerName(int index) {
    if (index < 0 || index >= int(gLauncher.joined.size())) return "";
    return gLauncher.joined[size_t(index)].name.c_str();
}

void msgAddGameLogStat(int sender) { gGameLog.addStat(int16_t(sender), 1, 1); }
