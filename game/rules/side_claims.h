// The players' claims of the sides of a loaded network game. Every machine
// opens the claims (ClaimSidesDone, 519, tells the host); once every
// machine has them open the host starts the claiming (AllSidesClaimed,
// 520). A player asks the host for a state of a side (ClaimSideRequest,
// 418); the host decides, in arrival order, and every machine applies its
// decision (SetSideClaim, 419). The host applies the claims
// (ApplySideClaims, 420: each side's controller and network player, then
// the game goes on at the claimed side) or cancels (CancelClaimSides, 421:
// back to the main menu).
//
// A side's claim state: 0 free, 1 claimed by this machine's player, 2 by
// another player, 3 computer, 4 absent (not present or not playing).
#pragma once
#include <cstdint>

constexpr int kClaimFree = 0;
constexpr int kClaimMine = 1;
constexpr int kClaimOther = 2;
constexpr int kClaimComputer = 3;
constexpr int kClaimAbsent = 4;

// What the claim popup does for the rules (the front end sets them; none:
// nothing shows and the main menu is not entered).
struct ClaimSidesView {
    bool (*open)() = nullptr;     // opens the popup; false when it did not
    void (*refresh)() = nullptr;  // refills, refreshes and redraws it
    void (*close)() = nullptr;    // closes it when it is on top
    void (*enterMainMenu)() = nullptr;
};
void setClaimSidesView(const ClaimSidesView& view);

// A saved network game was loaded: the claims open on this machine, every
// side free (a human side in play), computer (a computer side in play) or
// absent, and 519 goes to everybody.
void openClaimSides();
// The state a click on side `side`'s button asks for (-1: none), and the
// click itself (418 with this machine's player).
int requestedClaimState(int side);
void clickClaimSide(int side);
// The host's buttons: apply (420 with the claims) and cancel (421).
void applySideClaims();
void cancelSideClaims();

// Whether the host passes a request on (dispatch.cpp's answer to 418): null
// when it does, else why not.
const char* claimRequestRefusal(int player, int side, int state);

// Handlers.
void msgSetSideClaim(int player, int side, int state);
void msgApplySideClaims(const uint8_t* states, const uint8_t* players);
void msgCancelClaimSides();
void msgClaimSidesDone(int player);
void msgAllSidesClaimed();
// A player left while the claims are open.
void abortClaimSides(int player);
// Registers 419-421, 519, 520 and the player-left step.
void registerSideClaimHandlers();

// What the popup shows.
bool claimsOpen();
bool claimsWaiting();  // not every machine has them open yet
int claimState(int side);
int claimPlayer(int side);
bool claimButtonEnabled(int side);
bool claimApplyEnabled();  // also cancel's rule, but for the count
bool claimCancelEnabled();
void resetSideClaims();
