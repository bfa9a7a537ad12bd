// Stack movement, alike on every machine. A mover asks with
// RequestStackMove (331) and waits (`executeStackMove`); the host alone
// decides the steps: its move timer (engine timer slot 0, every 2 ticks)
// gathers the move requests of all sides and sends one StackMove (333) with
// one 12-byte step per moving side, which every machine applies in the
// host's order. A step that ends a move releases the waiting mover with a
// result: 1 arrived (or no stack), 2 blocked, 5 stopped, 0 given up at the
// deadline, -1 the host left, or a CancelMove's (468) value. A table of 40
// reserved squares keeps two stacks out of one square in one tick.
//
// The per-side request flags, blocked squares, reservations, the wait and
// the timer's state belong to the running machine (its machine context).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct GameMessage;

#pragma pack(push, 1)
struct MoveStep {
    int16_t kind;  // -1..8
    uint8_t side;
    uint8_t points;    // movement points the step spends
    int16_t x, y;      // the square entered, or the blocking square
    int16_t spare;     // not set by the host's timer
    int16_t consumed;  // path entries the step consumes
};
#pragma pack(pop)
static_assert(sizeof(MoveStep) == 12);
static_assert(offsetof(MoveStep, x) == 4);
static_assert(offsetof(MoveStep, consumed) == 10);

enum MoveStepKind : int {
    kStepWait = -2,  // never sent: the side tries again next tick
    kStepNoStack = -1,
    kStepMove = 0,
    kStepArrived = 1,
    kStepBlocked = 2,  // armies of a side at war
    kStepCity = 3,     // another side's standing city
    kStepFull = 4,     // only own squares beyond the stack limit
    kStepNoPoints = 5,
    kStepBattle = 6,
    kStepPeaceful = 7,  // only squares of sides at peace
    kStepBattleNoSquare = 8,
};

constexpr int kReservations = 40;
constexpr int kMoveTimerSlot = 0;
constexpr int kMoveTimerTicks = 2;
constexpr uint32_t kMoveFirstDeadlineMs = 5000;
constexpr uint32_t kMoveSecondDeadlineMs = 120000;

// The mover: sends the request for the side's selected stack and waits for
// the host's steps; the result value, or -1 when the side has no stack or
// its leader has no destination.
int executeStackMove(int side);
bool isMoveRequested(int side);
void getBlockedSquare(int side, int& x, int& y);
// A player left: when it is the host (0) and this machine's wait runs, the
// wait ends with -1 and the current side's move request is cleared.
void clearOwnMoveRequest(int player);

// Handlers: RequestStackMove (331), StackMove (333), CancelMove (468).
void msgRequestStackMove(int side);
void msgStackMove(const GameMessage& m);
void msgCancelMove(int side, int value);

// Back to no requests, no blocked squares, no reservations and no wait
// (a scenario or a game is loaded).
void clearMoveState();
// Clears the timer's state; on the host registers the move timer and clears
// the pending battle step. Registering again replaces the one registration.
void startSimultaneousMoveTimer();
// One tick of the host's move timer (the registered callback).
void moveTimerTick();
// The step the host's timer makes for a side with a move request.
MoveStep computeMoveStep(int side);
// Whether a StackMove of the host is being applied (ticks are skipped).
bool isStackMoveInFlight();

// The side's path from its leader to (x, y) as up to `room` squares with
// the movement points left after each (-1 when the points do not pay for
// it); `length` gets the number of squares. Returns the number of squares.
int pathToSquares(int side, int x, int y, short (*steps)[2], short* values, int room, int* length);

// Reservations. State 1 holds a square for one tick; other non-zero states
// hold it until released.
void clearSquareReservations();
void releaseTickReservations();
// Reserves every square of the list or none: 0 when any is reserved already.
// A full table leaves the remaining squares unreserved.
int reserveSquares(const int16_t (*squares)[2], int count, int state);
int reserveSquare(int x, int y, int state);
int squareReservation(int x, int y);  // 0 when free
void releaseSquares(const int16_t (*squares)[2], int count);
void releaseSquare(int x, int y);

// Called after a StackMove's steps are applied: the steps, the frames of the
// animation and the pixels a frame moves (by the movement speed: 1 x 48,
// 2 x 24, 4 x 12, 8 x 6). The map view fills it; by default nothing. It
// answers whether this machine's player was shown any of the steps: on one
// machine a computer side's next step after steps nobody saw is gathered at
// once rather than at the move timer's next tick (`executeStackMove`).
// Without a hook every step counts as shown.
using MoveAnimationHook = bool (*)(const MoveStep* steps, int count, int frames, int pixels);
void setMoveAnimationHook(MoveAnimationHook hook);
// Called when a side's stack steps onto a site whose effect it takes (the
// play harness counts them); by default nothing.
using SquareEffectHook = void (*)(int side);
void setSquareEffectHook(SquareEffectHook hook);
// The square a side's leader stood on before the last StackMove's steps
// (false when it had no stack then): where its animation starts.
bool lastMoveStart(int side, int* x, int* y);
// The movement speed 0..3 the animation uses (the preferences' animation
// speed unless set).
void setMoveAnimationSpeed(int speed);

// The battle rules (battle_orders.cpp): a side without a move request may
// get a battle step of kind 6 or 8; a battle step fights the pending battle
// on every machine with the dice seeded from the step's seed (bytes 8-9).
bool takePendingBattleStep(int side, MoveStep& out);
void fightPendingBattle(int side, int x, int y, uint16_t seed);
// The wait a client shows when the host has not answered its stack move
// within 5 s (popup 122, through the presenter), until the answer, a
// cancel or the deadline 120 s later.
void openMoveWaitScreen();
void closeMoveWaitScreen();
// The turn's time ran out during the wait: the move is given up here and
// at the host (RequestCancelMove), and a move-all stops. False when no
// move waits.
bool giveUpWaitingMove();
// The wait's clock: the time left to `deadlineMs` at `nowMs` as minutes
// and seconds ("1:59"; a deadline in the past reads "0:00").
std::string moveWaitClock(uint32_t deadlineMs, uint32_t nowMs);

// The facing of the side's stack after its last step (0..7, 4 at rest).
int stackFacing(int side);
