// What one machine of a game holds: the network session it plays on, g, the
// map, the turn order, the stack selections, the shared dice, its local
// generator and the host relay's state. A program has one machine; the
// in-process harness runs several by swapping a MachineState in before it
// lets a machine run and out after (`swapMachine`). Everything the game
// reaches through these globals follows the swap; later subsystems add
// their own state here.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/dice.h"

class xcNetSession;
struct MachineStateData;

// The relay of clients' messages through the host.
struct RelayState {
    bool enabled = true;  // off only in tests that show what the relay prevents
    int waiting = 0;      // this client's messages sent and not yet applied
    int dispatchDepth = 0;
};

// Called after every message this machine applies (id, sender, payload,
// length): tests keep a log of them.
using DispatchObserver = void (*)(int id, int sender, const uint8_t* payload, int length);
// Run while a client's sender waits for its relay; null runs the engine's pump.
using RelayPump = void (*)();

struct GamePresenter;
struct ComputerPlayer;
struct PathFinderState;
struct MoveState;
struct BattleState;
struct TurnLoopState;
struct StateCheckState;
struct TurnWaitState;
struct ClaimSidesState;
struct ScenarioTransferState;
struct HeroOffer;
struct NetLoadState;
struct ComputerTurnState;
struct SetupPageState;
struct ArmyPurchaseState;
struct StartCityChoiceState;
struct SageVisits;
struct ItemOffer;
struct RandomWorldState;

struct MachineContext {
    xcNetSession* session;
    RelayState relay;
    uint16_t localSeed;
    DispatchObserver observer;
    RelayPump pump;
    // The path finder's planes, layers and records (game/rules/path) and
    // the movement state (game/rules/move) and the battles (game/rules/battle),
    // made on first use; a reset drops them.
    std::shared_ptr<PathFinderState> path = nullptr;
    std::shared_ptr<MoveState> move = nullptr;
    std::shared_ptr<BattleState> battle = nullptr;
    // The turn loop's marks and flags (game/rules/turn_loop) and the
    // checksum comparison's (game/rules/state_check).
    std::shared_ptr<TurnLoopState> turnLoop = nullptr;
    std::shared_ptr<StateCheckState> stateCheck = nullptr;
    // The wait for every player's ready at a turn's start (game/rules/turn_wait).
    std::shared_ptr<TurnWaitState> turnWait = nullptr;
    // The claims of a loaded network game's sides (game/frontend/claim_sides).
    std::shared_ptr<ClaimSidesState> claimSides = nullptr;
    // The scenario check and transfer of a network game's choice
    // (game/frontend/scenario_transfer).
    std::shared_ptr<ScenarioTransferState> scenarioTransfer = nullptr;
    // The new-game set-up page's flags (game/frontend/setup_page).
    std::shared_ptr<SetupPageState> setupPage = nullptr;
    // The random world's settings and the flags beside them
    // (game/state/random_world_settings.h).
    std::shared_ptr<RandomWorldState> randomWorld = nullptr;
    // The start-of-game army purchase (game/rules/army_purchase) and the
    // start-city choice (game/state/start_city_choice).
    std::shared_ptr<ArmyPurchaseState> armyPurchase = nullptr;
    std::shared_ptr<StartCityChoiceState> startCity = nullptr;
    // The hero offer this machine drew at a side's turn start, waiting for
    // its dialog (game/rules/heroes).
    std::shared_ptr<HeroOffer> heroOffer = nullptr;
    // The sage visits of this turn, one per side, recorded as each search
    // result applies (game/rules/sage), and the item offer this machine drew
    // at a side's turn start, waiting for its dialog, with the turn in which
    // each side bought one (game/rules/item_offer).
    std::shared_ptr<SageVisits> sage = nullptr;
    std::shared_ptr<ItemOffer> itemOffer = nullptr;
    std::array<int32_t, 8> itemBoughtTurn{};
    // The network load's wait for the players' answers (game/rules/saved_game).
    std::shared_ptr<NetLoadState> netLoad = nullptr;
    // The computer player's progress, barriers and estimates
    // (game/state/computer_turn_state.h).
    std::shared_ptr<ComputerTurnState> computerTurn = nullptr;
    // This machine has taken over as host (text 331, the move timer): once.
    bool becameHost = false;
    // This machine's player was told that the game goes on here alone: once.
    bool toldAlone = false;
    // The game went on here alone when the others left it: its turns are
    // saved as the network game saved them (game/rules/saved_game); a new
    // game or a load clears it.
    bool playsOnAlone = false;
    // The others left and the player has yet to hear it: told at the main
    // screen's next tick where the game goes on (not where it has ended).
    bool aloneToTell = false;
    // The others left before this machine's game opened (in its set-up, or
    // at the menu): the game that starts next tells it.
    bool aloneBeforeGame = false;
    // Who left since the player last heard that it plays on alone: the
    // players who left of their own accord, by name, and whether any other
    // was lost (went quiet, or this machine was put out); the notice names
    // the leavers, or says that the connection is lost.
    std::vector<std::string> leavers{};
    bool leaverLost = false;
    // The host left while a popup stood over the main game screen, where
    // the status line is not seen: said over the popup at the next tick.
    bool hostLeftToTell = false;
    // What this machine shows and who plays its computer sides (null: the
    // base presenter, the default computer player).
    GamePresenter* presenter = nullptr;
    ComputerPlayer* computerPlayer = nullptr;
    // Counts changes of the world that may open or close a way (explored
    // squares, city owners); the path finder's waves are kept only while it
    // stands still.
    uint32_t worldEpoch = 0;
    // The host's answers to the turn start's income request: the turn in
    // which each side's income was added (game/rules/gold_transfers).
    std::array<int32_t, 8> incomeTurn{};
    // The host's answers to mercenary acceptances: the turn in which each
    // side's offer was taken (game/rules/mercenaries).
    std::array<int32_t, 8> mercenaryTurn{};
    // A side may move its selected stack to one of its cities once after an
    // effect that grants it was cast (set alike on every machine, spent by
    // MoveStackToCity; game/rules/city_vectors).
    std::array<uint8_t, 8> moveToCityGrant{};
    // The turn banner's barrier on turn 1 of a network game
    // (game/rules/turn_banner): a mark per player whose banner has been
    // seen, and whether the banner may not be dismissed now.
    std::array<uint8_t, 8> bannerSeen{};
    bool bannerWaiting = true;
    // This turn's human sides have all played (TurnStart came; the next
    // turn has not begun), and the sides that went to the computer after
    // their human turn, a bit a side: the computer does not play them again
    // this turn (game/rules/turn_order).
    bool humanSidesPlayed = false;
    uint8_t playedAsHuman = 0;
    // The human sides whose player's end of this turn came from the host,
    // a bit a side (kept past TurnStart until the next turn begins): a side
    // handed to the computer is played again this turn only when its
    // player had not ended (game/rules/session_events).
    uint8_t endedSides = 0;
    // The human sides whose player left in this turn, a bit a side, at
    // whatever point of the turn the leave came: the most a repair's
    // sides played this turn may name (game/rules/state_check).
    uint8_t handedOverThisTurn = 0;
    // Those of the turn before. A leave reaches each machine at its own
    // moment: where it came before the turn's change the side stands among
    // the computer's in this turn's order, where it came after, among the
    // humans, so another machine's order may keep such a side among the
    // humans a turn longer than this machine's (game/rules/repair_turn_place).
    uint8_t handedOverLastTurn = 0;
    // The game stopped here, its machines apart beyond repair
    // (game/rules/game_stop).
    bool stoppedApart = false;
};

// The running machine's context.
extern MachineContext gMachine;

// Back to the program's own machine: the engine's session, relay on and
// idle, no observer, the engine's pump, local seed 1; its presenter and
// computer player stay.
void resetMachineContext();

// The running machine's session and the calls the game makes on it.
xcNetSession& gameSession();
int16_t gameNetSend(int16_t id, const void* payload, int32_t length);
int ownPlayer();    // 0 on the host and on one machine
int playerCount();  // 1 on one machine

// The local generator: the dice's generator with its own state, for the
// game's draws only this machine makes (an offer, a quest, a computer
// side's choices) and for the seeds a machine sends. What is only shown or
// played draws from the display's generator (game/map/display_random.h),
// so the screen never moves this one.
void seedLocalRandom();  // THN3_SEED when set, else the clock
void setLocalSeed(uint16_t seed);
uint16_t localRandom();
// count rolls of 1..sides plus base, as the dice roll them.
int localRoll(int count, int sides, int base);
// A 32-bit seed drawn from the local generator.
uint32_t localSeed32();

// One machine's state while another runs.
class MachineState {
public:
    MachineState();  // a fresh machine: g and the map cleared, its own session
    ~MachineState();
    MachineState(const MachineState&) = delete;
    MachineState& operator=(const MachineState&) = delete;
    // Exchanges the running machine's state with this one.
    void swap();
    xcNetSession& session();

private:
    std::unique_ptr<MachineStateData> data_;
};
