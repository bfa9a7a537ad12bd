// What the rules ask of the computer player: its turn, and the few counters,
// links and flags it keeps about the game.
//
// Contract: the rules never call game/ai by name; every call goes through
// the running machine's computer player (`computerPlayer()`). The base class
// is the computer player of a machine that has none: a computer side's turn
// starts and passes, counters and debug lines are dropped, no city has a
// link and the set-up steps keep nothing. game/ai installs its own at
// start-up (`installComputerPlayer`). No method draws from the shared dice
// unless every machine makes the same draw in the same order.
#pragma once

struct HeroLevelScan;
struct SageOffer;

constexpr int kCityLinks = 12;
constexpr int kNoLinkedCity = 80;

struct ComputerPlayer {
    virtual ~ComputerPlayer() = default;

    // Plays the turn order's current side as a computer side; returns when
    // its turn is over on this machine. The base class starts the side's
    // turn and passes.
    virtual void doComputerTurn();

    // The diplomacy counters of a side toward another: kind 1 a diplomacy
    // event (442), 2 gold given (amount), 3 a city razed or a place searched
    // (other -1).
    virtual void addDiplomacyCounter(int kind, int side, int other, int amount) {
        (void)kind, (void)side, (void)other, (void)amount;
    }
    // A computer side received gold another side promised it (`from` gave
    // `to` the amount), at the start of `to`'s turn.
    virtual void countGoldGift(int from, int to, int amount) { (void)from, (void)to, (void)amount; }
    // A computer side's quest succeeded: it takes a reward.
    virtual void grantQuestReward(int side) { (void)side; }
    // A computer side's hero found by the level scan rises (it asks the
    // host, RequestSetHeroLevel) and spends its points; points a reward
    // gave are spent on the host.
    virtual void levelUpComputerHero(const HeroLevelScan& scan) { (void)scan; }
    virtual void spendHeroPoints(int army) { (void)army; }
    // At the start of a computer side's turn, after its mana came in: its
    // heroes may cast spells (true when one did). The base class casts none.
    virtual bool castComputerHeroSpells(int side) {
        (void)side;
        return false;
    }
    // A computer side's hero met a sage: the kind (0 the gem's gold, 1 a
    // listed ruin's secret, 2 a map section) and the line it takes. The base
    // class takes the gold.
    virtual void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choice, int& index) {
        (void)army, (void)sageRuin, (void)gold, (void)offers;
        choice = 0;
        index = 0;
    }
    // The trace: whether anyone reads it (lines are formatted only then),
    // line n (0..29) of the debug view, and a hold of the view in debug
    // mode (tenths of a second).
    virtual bool traceOn() { return false; }
    virtual void setAiDebugLine(int n, const char* text) { (void)n, (void)text; }
    virtual void pauseAiDebug(int time) { (void)time; }
    // The city linked by a city's link 0..11 (kNoLinkedCity: none), and
    // whether the link may be used now.
    virtual int cityLinkTarget(int city, int link) {
        (void)city, (void)link;
        return kNoLinkedCity;
    }
    virtual bool isCityLinkUsable(int city, int link) {
        (void)city, (void)link;
        return false;
    }

    // A new game: the loader's steps.
    virtual void resetComputerPlayerState(int clearFlags, int clearGlobalFlag, int rebuildGroups) {
        (void)clearFlags, (void)clearGlobalFlag, (void)rebuildGroups;
    }
    virtual void initComputerTurnEstimates() {}
    virtual void clearComputerSideBytes() {}
    // Random scenarios: sites between cities that land cannot connect.
    virtual void placeLinkSites() {}
    // The relations have their starting values, before DIPLOM.INI.
    virtual void onDiplomacyLoaded() {}
};

// The running machine's computer player: the one installed, else the base
// class.
ComputerPlayer& computerPlayer();
// Installs one on the running machine (null: the base class again); the
// caller keeps it alive while it is installed.
void setComputerPlayer(ComputerPlayer* p);

// One-line forwarders under the names the rules use.
inline void doComputerTurn() { computerPlayer().doComputerTurn(); }
