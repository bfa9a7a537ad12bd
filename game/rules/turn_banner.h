// The turn banner's barrier on turn 1 of a network game: every player's
// banner stays up until all players have seen theirs.
//
// Each machine opening its banner on turn 1 of a network game sends
// TurnBannerAck (507, no payload); every machine marks the sender as seen.
// When the host holds the marks of players 0 to count - 1 it sends
// TurnBannerDone (508): the waiting flag clears, the marks with it, and a
// banner that is up loses its waiting line (the presenter refills it). A
// player who leaves takes his mark with him: the marks above move down (the
// players renumber) and the host checks again, so a leaver never holds up
// the others. The marks and the flag are the machine's
// (gMachine.bannerSeen, bannerWaiting).
//
// The waiting flag also guards the banner after it has been dismissed, so a
// second key or press does not start the turn twice: it is set at the
// dismissal and cleared by the next banner's opening (except on turn 1 of a
// network game) or by TurnBannerDone.
#pragma once

inline constexpr int kTurnBannerScreen = 14;

// The banner has opened: clears the waiting flag, or on turn 1 of a
// network game sends TurnBannerAck and leaves the flag as it is.
void armTurnBanner();
// True while the banner may not be dismissed.
bool turnBannerWaiting();
// The banner's dismissal: sets the flag; false when it was set already (the
// turn must not start again).
bool takeTurnBannerDismissal();
// Turn 1 of a network game with the barrier not yet released.
bool turnBannerBarrierUp();

// Handlers of TurnBannerAck (the sender's player index) and TurnBannerDone.
void msgTurnBannerAck(int player);
void msgTurnBannerDone();
// A network player has left (player index).
void dropTurnBannerPlayer(int player);

void registerTurnBannerMessages();
