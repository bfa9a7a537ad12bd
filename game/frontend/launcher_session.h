// Behind the launcher's pages 3 to 5: the connection methods, the session
// this machine hosts or finds and joins, the waiting room's list of players
// and the player table the host sends at the start. Also the session event
// callback the engine's session calls for the control messages -1 to -4,
// during the launcher and in play.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/transport.h"
#include "game/frontend/zone_system.h"

struct LauncherControl;

// Fills the connection-method list: every method whose endpoint can be made.
void fillConnectionList(LauncherControl& list);
// "Select" on page 3 (line -1: the selection).
int openConnection(int line);
// "Join" on page 4 (line -1: the selection).
int joinSession(int line);
void closeConnection();
// Only on page 5: the host cancels the game (-3), a joiner leaves (-4).
int leaveWaitingRoom();
// "Start Game": the host sends the player table (-2) and the launcher returns.
void startHostedGame();
// The online service made the connection: it becomes the session's, its
// player is the launcher's (named by the record's short name), and the
// waiting room opens (page 5; the host lists itself). 0, with the box "Error
// creating a local player", when there is no connection or no own player.
int createLauncherPlayer(std::unique_ptr<plat::Transport> connection, const ZonePlayerName& name);
// Completes the online service's session description: flags 0x44, at most 8
// players and the game's application identity.
void completeLauncherSessionDesc(ZoneSessionDesc& desc);
// The connection methods on offer (the service providers of the lobby).
std::vector<std::string> launcherConnectionMethods();
// A connection to the game the online service arranged: a session created
// (flags 2) or joined at the settings' address (flags 1) through the named
// method, with the own player in it. Null, with the reason, on failure.
std::unique_ptr<plat::Transport> openLobbyConnection(const ZoneConnectionSettings& settings, std::string* error);

// The session's event callback (codes 0 joined, 1 left, 2 host cancelled,
// 3 the table arrived, -50 the game's window lost activation).
void launcherNetEvent(int code, int arg, const char* text, int value);
// Enters a player in the waiting room's list (the host re-announces the list).
void launcherPlayerJoined(const char* name, int32_t id);
// The name of network player `index` in table order ("" when none).
const char* launcherPlayerName(int index);
// The handler of game message 521: a minute of play for its sender in the game log.
void msgAddGameLogStat(int sender);

// Tests put the launcher on other endpoints (a loopback hub): the methods
// offered, how an endpoint is made for one, where joiners look, and what
// runs while the launcher waits for the network (the other machines).
struct LauncherNetHooks {
    std::vector<std::string> methods;
    std::function<std::unique_ptr<plat::Transport>(const std::string& method, bool hosting)> create;
    std::vector<std::string> knownAddresses;
    std::function<void()> idle;
};
// Null: the platform's own (plat::transportMethods and so on).
void setLauncherNetHooks(const LauncherNetHooks* hooks);
