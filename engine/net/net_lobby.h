// Starting a network session from settings given from outside, in place of a
// lobby program: the command line hands them over (xSetLobbySettings) or the
// environment holds them in THN3_LOBBY, as "key=value" pairs separated by ';':
//
//   role=host;address=127.0.0.1:31730;player=Ann;session=Evening game;players=4
//   role=join;address=127.0.0.1:31730;player=Bob
//
// start=N (2-8) asks the host to start the game by itself once N players
// are in its waiting room (runs with no hand at the keys).
//
// A host listens at the address (0.0.0.0: on every interface); a joiner
// finds the session there and joins it. A host name is looked up as IPv4.
// An address outside the loopback net puts the session on the network.
#pragma once
#include <cstddef>
#include <string>

namespace plat {
class Transport;
}

struct xLobbySettings {
    bool host = false;
    std::string address;            // a.b.c.d:port or name:port
    std::string player;             // the own player's name
    std::string session = "thn3";   // the host's session name
    int players = 8;                // the most players the host admits
    int start = 0;                  // the host starts once this many are in (0: by hand)
};

// False with a reason for a missing role, address or player, an unknown key,
// an address that is malformed or names an unknown host, or a value out of range.
bool xParseLobbySettings(const char* text, xLobbySettings& out, std::string* error);

// The command line's settings; they win over THN3_LOBBY. Null forgets them.
void xSetLobbySettings(const char* text);

// 1 when settings were given and this machine now hosts or has joined the
// session: the engine's session holds the service, the own player id and
// the host flag, and playerName (size bytes) the player's name. 0 when no
// settings were given. When the settings are given but the start fails, the
// reason is logged and the program ends with status 1.
int xStartFromLobby(char* playerName, size_t size);

// True when settings were given (the command line's or THN3_LOBBY), good or not.
bool xLobbySettingsGiven();
// The settings given, parsed; false when none were given or they do not
// parse (the lobby start then says why).
bool xGivenLobbySettings(xLobbySettings& out);
// The settings of the lobby start that succeeded (null before, or none).
const xLobbySettings* xLobbySettingsInUse();

// The service the lobby start opened (null before); xCloseLobby releases it
// and takes it out of the engine's session.
plat::Transport* xLobbyTransport();
void xCloseLobby();

// The program's end for the network: this machine leaves the session the
// engine's session is in (the others hear it go), whoever owns the service,
// and the lobby's service closes. The shell runs it when its main loop ends
// and at exit (for a program that ends by exit() on the way); it runs while
// the platform still stands, and again does nothing.
void xEndNetwork();
