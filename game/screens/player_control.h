// Who plays what: the player control screen (popup 109) hands sides to the
// computer or takes them back and sets each side's view flag; the host
// settings screen (popup 101) names a network game's per-turn saves and how
// many of them stay on disk.
//
// Contract: a side's controller changes on this machine only, and only in a
// game of one player that is not a campaign (the toggles are locked
// otherwise). View flags go to every machine as SideFlag (482), which is
// taken only from the host and, with more than one player, only for a side
// no human plays. The host's settings go as HostSettings (415), then the
// host asks every player for its readiness again (311).
#pragma once
#include <cstdint>

inline constexpr int kPlayerControlLayout = 109;
inline constexpr int kPlayerControlScreen = 109;
inline constexpr int kHostSettingsLayout = 101;
inline constexpr int kHostSettingsScreen = 101;

void openPlayerControlScreen();
// Handler of 482 (after its checks).
void msgSideFlag(int side, int value);

void openHostSettingsScreen();
// Handler of 415: the received settings, applied to the save header.
void msgHostSettings(int count, const char* name);
// The host's own choice, kept for the run (tests).
int hostSettingsCount();
const char* hostSettingsName();
void resetHostSettingsScreen();

// Registers the handlers of 415 and 482.
void registerPlayerControlHandlers();
