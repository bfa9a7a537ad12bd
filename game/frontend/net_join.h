// The network join screen and the network status screen.
//
// The join screen (popup 6, screen 8) opens on every machine of a network
// game when the main menu is first entered: it lists the players, and each
// machine announces its program version with LobbyPlayer (302), repeating
// the announcement on the timer, until every player has announced and every
// version agrees with this machine's in its first four characters. Then the
// host's "go on" (35) sends RequestMenuState (303), which closes the screen
// everywhere and lets the host send the menu state and the command line's
// pending start (main_menu.*). The host may also put a player out from here.
// Each announcement carries the low-disk flag of its machine, which the
// scenario transfer reads.
//
// The status screen (popup 124) shows, for every other player, half the
// mean round trip of its link and the share of its packets that came without
// a resend request, each with a class that colours it.
#pragma once
#include <cstdint>

inline constexpr int kNetJoinLayout = 6;
inline constexpr int kNetJoinScreen = 8;
inline constexpr int kNetStatusLayout = 124;
inline constexpr int kNetStatusScreen = 134;
inline constexpr const char* kProgramVersion = "1.02";

// Opens the join screen and announces this machine (nothing with fewer than
// two players).
void openNetJoinScreen();
// Handler of LobbyPlayer from `player`: its version (at most 5 characters
// kept) and low-disk flag; the list, the agreement and the buttons follow.
// Only while the join screen is on top.
void msgLobbyPlayer(int player, const char* text, int reserved, int lowDisk);
// A player left: the later entries move down one place (join screen on top).
void removeNetJoinPlayer(int player);
// The answer of the removal question: yes puts the chosen player out.
void kickNetJoinPlayer(int yes);
// One timer step of the repeated announcement (the join screen's tick).
void netJoinTick();

// What the join screen knows (tests and the scenario transfer).
bool netJoinLowDisk(int player);
const char* netJoinVersion(int player);
bool netJoinAllAnnounced();
bool netJoinAgreed();
// Back to the start of a run.
void resetNetJoin();
// Registers the handler of 302 and the player-left hook.
void registerNetJoinHandlers();

// A link's figures as the status screen shows them.
struct LinkQuality {
    int latency;           // half the mean round trip, ms
    int latencyClass;      // 0 below 250, 1 below 500, 2 below 900, else 3
    double reliability;    // percent of in-order packets without a resend request
    int reliabilityClass;  // 0 above 99.5, 1 above 98, 2 above 90, else 3
};
LinkQuality linkQuality(int32_t meanRoundTrip, int32_t inOrder, int32_t resendRequests);
// The label colour of a class 0-3.
int linkClassColour(int linkClass);

// Opens the status screen (nothing with fewer than two players).
void openNetStatusScreen();
// Puts the status screen into the screens' opener table.
void setNetJoinOpeners();
