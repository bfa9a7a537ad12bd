/*
 * Runs the opening of a side's turn and the movement refresh that belongs to it. startSideTurn
 * does the bookkeeping once, at stage 0, and falls through into a ladder of "stage < n" tests. A
 * step that opens a dialog for a human returns, and the later call with a higher stage skips the
 * rungs already passed; a computer side mostly runs down the ladder in one call. State is shared
 * through g, gTurnOrder and gTally, which the stage 0 steps must fill before the later steps read
 * them.
 */
#include "game/rules/treasury_messages.h"
#include "game/rules/fog_requests.h"
#include "game/rules/side_turn.h"
#include "game/rules/mercenaries.h"

#include <algorithm>
#include <cstdint>

#include "engine/pump.h"
#include "engine/platform/clock.h"
#include "game/rules/army_losses.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/game_end.h"
#include "game/rules/gold_transfers.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/path.h"
#include "game/rules/production.h"
#include "game/state/quests.h"
#include "game/rules/item_offer.h"
#include "game/rules/turn_calls.h"
#include "game/rules/heroes.h"
#include "game/rules/turn_loop.h"
#include "game/state/army_table.h"
#include "game/state/army_updates.h"
#include "game/state/effects.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/move_undo.h"
#include "game/rules/stack_selection.h"
#include "game/state/treasury.h"
#include "game/rules/turn_order.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

namespace {

constexpr int kMaxMoves = 99;
constexpr int kCarriedMoves = 2;
constexpr int kOpcodeHalfMoves = 15;
constexpr int kOpcodeHeroMoves = 7;
constexpr int kOpcodeSquareMoves = 17;
constexpr int kProductionPumps = 2000;
constexpr int kQuestEventTurnStart = 0;

// The music cue chosen by this turn start (not saved).
bool gMusicChosen = false;
// SideProduction has run for the side waited on.

bool human(int s) { return s >= 0 && s < kSides && g.Side[s].control == kControlHuman; }
bool network() { return playerCount() > 1; }

int humansInPlay() {
    int n = 0;
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].playing && human(s)) ++n;
    return n;
}

int usedArmies() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }

// Clamped at both ends, so a negative amount stops at 0 and stacked bonuses stop at 99.
void addMoves(ArmyRecord& a, int amount) { a.setMovesLeft(std::clamp(a.movesLeft() + amount, 0, kMaxMoves)); }

// Every army on the hero's square gains half its base movement.
void halfMovesOnSquare(const ArmyRecord& hero) {
    int16_t there[8];
    // The count is capped at the buffer's eight entries before it bounds the loop.
    int n = std::min(findArmiesAt(hero.x, hero.y, there), 8);
    for (int i = 0; i < n; ++i)
        if (armyInUse(there[i])) addMoves(g.Army[there[i]], g.Army[there[i]].baseMoves() / 2);
}

void movesOnSquare(const ArmyRecord& hero, int amount) {
    int16_t there[8];
    int n = std::min(findArmiesAt(hero.x, hero.y, there), 8);
    for (int i = 0; i < n; ++i)
        if (armyInUse(there[i])) addMoves(g.Army[there[i]], amount);
}

// Returns 0 for no such army; the search stops at slot 1, so 0 cannot be a real answer.
int heroArmyOf(int side, int hero) {
    for (int a = usedArmies() - 1; a >= 1; --a) {
        const ArmyRecord& r = g.Army[a];
        if (r.inUse() && r.isHero() && r.owner() == side && r.heroIndex() == hero && r.x >= 0) return a;
    }
    return 0;
}

bool mine(int side, int a) {
    const ArmyRecord& r = g.Army[a];
    return r.inUse() && r.owner() == side && r.x >= 0;
}

}  // namespace

// The order of the passes matters: the first overwrites the moves left with the base amount, and
// the later ones add to it. Bonuses applied before it would be lost.
void msgSideArmyUpdate(int side) {
    if (side < 0 || side >= kSides) return;
    const ArmyTypeRecord& typeFifteen = g.ArmyType[side * kArmyTypesPerSide + 15];
    for (int a = usedArmies() - 1; a >= 1; --a) {
        if (!mine(side, a)) continue;
        ArmyRecord& r = g.Army[a];
        // With base 12, an army that has 5 moves left starts with 14, and one that has 1 left
        // starts with 13.
        int carry = std::min(r.movesLeft(), kCarriedMoves);
        // An army with flag 3 set moves at the rate of type 15 in its side's own block of army
        // types instead of its own base.
        int moves = (r.flag(3) ? typeFifteen.moves : r.baseMoves()) + carry;
        r.setMovesLeft(std::min(moves, kMaxMoves));
        // An army standing on its destination has arrived, so the destination is cleared to -1.
        if (r.x == r.destX && r.y == r.destY) r.destX = r.destY = -1;
    }
    for (int i = 0; i < g.nItem && i < kItems; ++i) {
        const ItemRecord& item = g.Item[i];
        if (item.state() != kItemCarried) continue;
        // An item's holder is a hero index, so the army carrying that hero has to be looked up.
        // Items whose hero is not on the map in this side's hands are passed over.
        int hero = heroArmyOf(side, item.holder);
        if (!hero) continue;
        // Item effects stack: two items with the half-move effect give the square its bonus twice.
        // The spell pass below takes one best value per opcode instead.
        for (const EffectRecord& e : item.effect) {
            if (e.opcode == kOpcodeHalfMoves) halfMovesOnSquare(g.Army[hero]);
            else if (e.opcode == kOpcodeHeroMoves) addMoves(g.Army[hero], e.operand1);
            else if (e.opcode == kOpcodeSquareMoves) movesOnSquare(g.Army[hero], e.operand1);
        }
    }
    for (int a = usedArmies() - 1; a >= 1; --a) {
        if (!mine(side, a) || !g.Army[a].isHero()) continue;
        if (hasArmySpellEffect(a, kOpcodeHalfMoves)) halfMovesOnSquare(g.Army[a]);
        addMoves(g.Army[a], bestArmySpellEffect(a, kOpcodeHeroMoves));
        if (int more = bestArmySpellEffect(a, kOpcodeSquareMoves)) movesOnSquare(g.Army[a], more);
    }
    // The hero's own half-move ability comes on top of the same effect from items and spells. The
    // bonus is half the base, not half the current moves, so it does not compound.
    for (int a = usedArmies() - 1; a >= 1; --a)
        if (mine(side, a) && g.Army[a].isHero() && findHeroEffect(a, kOpcodeHalfMoves, nullptr))
            halfMovesOnSquare(g.Army[a]);
}

void requestSideArmyUpdate(int side) {
    sendSideArmyUpdate(side);
    plat::clock().sleep(100);
}

void waitForSideProduction(int side) {
    // The wait is set before the request is sent, so an answer handled early still finds it to
    // clear. The loop tries at most 2000 pumps, and the last line drops a wait that ran out.
    setProductionWait();
    sendRequestSideProduction(side);
    for (int i = 0; i < kProductionPumps && productionWaitPending() && !xQuitPending(); ++i) xPumpMessage(0);
    clearProductionWait(false);
}

void recordStartingHeroes(int side) {
    if (side < 0 || side >= kSides) return;
    int n = 0;
    // Old entries are blanked first, so a side with fewer than five heroes leaves no stale ones
    // behind.
    for (StartingHero& e : g.startingHero[side]) e = StartingHero{};
    for (int a = 1; a < usedArmies() && n < kStartingHeroesPerSide; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || !r.isHero() || r.owner() != side || r.heroIndex() >= kHeroes) continue;
        const HeroRecord& h = g.Hero[r.heroIndex()];
        StartingHero& e = g.startingHero[side][n++];
        e.inUse = 1;
        // Copying stops one byte short of the entry's name field, so its last byte stays as the
        // reset above left it.
        for (size_t k = 0; k < sizeof h.name && k + 1 < sizeof e.name && h.name[k]; ++k) e.name[k] = h.name[k];
        e.identity = h.identity;
        e.x = r.x;
        e.y = r.y;
    }
}

int pickSideTextVariant(const SideTextVariants& v, int side, int opponent) {
    bool me = human(side);
    if (opponent < 0 || opponent > 7) return v.variant[me ? 2 : 5];
    bool them = human(opponent);
    if (me) return v.variant[them ? 0 : 1];
    return v.variant[them ? 3 : 4];
}

// Works on gTurnOrder.currentSide, not on a side passed in, so the turn order must already have
// moved on before the stage 0 call.
void startSideTurn(int stage) {
    TurnOrderRecord& t = gTurnOrder;
    int s = t.currentSide;
    if (s < 0 || s >= kSides) {
        // With no side to move, a machine in a locked network game looks for its own human side
        // that is present but no longer playing, shows it (or -1 when there is none) and calls
        // endTurn. Otherwise nothing happens.
        if (!network() || !t.locked) return;
        int own = -1;
        for (int k = 0; k < kSides && own < 0; ++k)
            if (g.Side[k].present && !g.Side[k].playing && human(k) && g.Side[k].netPlayer == ownPlayer()) own = k;
        g.currentSide = g.viewingSide = int16_t(own);
        clearPathRecords();
        resetStackSelections();
        presenter().redrawStatusPanel(true);
        endTurn(0);
        return;
    }
    const bool isHuman = human(s);
    // The host plays the computer sides: a client leaves their draws to it.
    const bool local = isHuman || ownPlayer() == 0;

    if (stage <= 0) {
        if (g.hintFlags[0] && !(g.hintFlags[1] & 0x01) && isHuman) openHintScreen(14, "T_TURN1.TXT", 1, 0x01);
        gMusicChosen = false;
        int humans = humansInPlay();
        g.currentSide = int16_t(s);
        // The view follows a human side. It follows a computer side only when no human is in play
        // or the option bit is set, so a human's view otherwise stays put during computer turns.
        if (isHuman || humans == 0 || (g.Options.byte[2] & 0x01)) g.viewingSide = int16_t(s);
        if (isHuman) t.humanHasStarted = 1;
        updateHomeCity(s);
        if (t.turn == 1) recordStartingHeroes(s);
        // Production has finished, or its wait has run out, before the movement update is
        // requested below, so that update covers the armies in the table by then.
        if (local) waitForSideProduction(s);
        if (isHuman || ownPlayer() == 0) sendClearLoneGroupIds(s);
        // On every machine: the waiting and visited marks it clears are the
        // shared record's, and the next-stack search that every machine runs
        // (SelectNextStack) reads them, the selections and the square it
        // measures from. A client starts a computer side's turn before the
        // first barrier, so before any of the host's moves for it.
        resetStackSelections();
        if (local) {
            requestSideArmyUpdate(s);
            // A computer side's quest that an event of its last turn (or of
            // another side's) met or failed ends before the turn-start test,
            // which leaves a met quest alone.
            if (!isHuman) finishPendingQuest(s);
            checkQuestEvent(kQuestEventTurnStart, 0, -1, -1, 0, 1);
            isQuestDue(s);
        }
        presenter().clearStatusMessages();
        if (isHuman) presenter().clearSideNotices();
        markLedArmies();
        clearMoveUndo();
        // The tallies are computed on every machine, outside the local branch, because the steps
        // below read them.
        computeSideIncome();
        computeSideUpkeep();
        if (local) {
            // Summed wide: no stored gold, upkeep or income overflows it.
            const int64_t income = gTally.income[s], upkeep = gTally.upkeep[s];
            // Gold 30, upkeep 50 and income 10 leave -10, so losses are marked; exactly 0 is still
            // enough. The marks are only acted on further down the ladder, before stage 200.
            if (int64_t(g.Side[s].gold) - upkeep + income < 0) markArmyLosses(s);
            // The host adds the income by its own count.
            sendRequestAddGold(s, kTurnIncomeRequest);
        }
        computeSideMana();
        markSpellCasters();
        g.manaShortfall = 0;
        {
            // Every machine knows the shortfall (the tallies and the mana are
            // alike everywhere), so the flag in g stays alike; the requests
            // go from one machine.
            int income = gTally.manaIncome[s], upkeep = gTally.spellUpkeep[s], mana = g.Side[s].mana;
            // Income 5, upkeep 12 and mana 4 give -3, a shortfall. The request below then asks for
            // spells worth 12 - 5 - 4 = 3 to be cancelled, and the mana message carries 5 - 12 =
            // -7.
            bool shortfall = income - upkeep + mana < 0;
            if (shortfall) g.manaShortfall = 1;
            if (local) {
                if (shortfall) sendCancelSpellsForUpkeep(s, upkeep - income - mana);
                sendAddMana(s, income - upkeep, 0);
            }
        }
        clearPathRecords();
        // Restarts the scan that findNextHeroLevel continues, one hero at a time, at stages up to
        // 60.
        startHeroLevelScan(s);
        if (local) {
            if (!isHuman) {
                noteTurnCall("castComputerHeroSpells");
                computerPlayer().castComputerHeroSpells(s);
            }
            resolveDiplomacyProposals(s);
        }
        presenter().redrawStatusPanel(true);
        for (int k = 0; k < kSides; ++k) {
            // In a network game a human side's turn counts down the quest wait of every human
            // side; otherwise only the side whose turn it is counts down.
            bool counts = network() && isHuman ? human(k) : k == s;
            if (counts && g.questWait[k] > 0) --g.questWait[k];
        }
    }

    // A machine that does not run this side stops here, with its shared bookkeeping done and no
    // dialogs opened.
    if (!local) return;
    if (stage < 5 && t.turn == 1 && isHuman && hasIntroText()) {
        openIntroTextScreen(1);
        return;
    }
    if (stage < 10 && g.surrenderPending && g.surrenderSide == s) {
        openSurrenderOfferScreen();
        g.surrenderPending = 0;
        g.surrenderShown = 1;
        return;
    }
    if (stage < 20 && g.gameEndDue) {
        checkGameEnd();
        return;
    }
    // A computer side has no return here, so it goes on to the next rung in the same call. For a
    // human the cue is noted in gMusicChosen, which keeps the ordinary turn music below from
    // replacing it.
    if (stage < 30 && checkHeroOffer(s)) {
        openHireHeroScreen();
        if (isHuman) {
            presenter().playMusic(3, -1, 1);
            gMusicChosen = true;
            return;
        }
    }
    // The recheck stands before the isHuman test so that it also runs for computer sides; only a
    // human's turn pauses for it.
    if (stage < 38 && recheckQuestTarget(s) && isHuman) return;
    if (MercenaryOffer offer; stage < 45 && decideMercenaryOffer(s, offer)) {
        openMercenaryOfferScreen(offer);
        if (isHuman) return;
    }
    // The test includes 60 itself, so resuming with 60 scans again and several heroes due a level
    // come up one after another.
    if (stage <= 60) {
        if (findNextHeroLevel(s)) {
            presenter().playMusic(isHuman ? 8 : 2, 0, isHuman ? 1 : 0);
            openHeroLevelScreen();
            if (isHuman) return;
        } else if (!gMusicChosen) {
            presenter().playMusic(isHuman ? 1 : 2, 0, isHuman ? 1 : 0);
        }
    }
    if (stage < 80 && rollItemOffer(s)) {
        openItemOfferScreen();
        if (isHuman) return;
    }
    if (stage < 100 && hasFoundEveryCity(s)) {
        revealWholeMap(s);
        if (isHuman) {
            openHandOverScreen();
            return;
        }
    }
    // Like the level step, this includes its own resume stage, so coming back with 150 looks for
    // further transfers before moving on.
    if (stage <= 150 && payPendingGoldTransfers(s) && isHuman) {
        openGoldReceivedScreen();
        return;
    }
    // Acts on the losses marked at stage 0. They are applied before the human's screen opens, so
    // the screen comes after the fact.
    if (stage < 200 && takeArmyLossPending(s)) {
        applyArmyLosses(s);
        if (isHuman) {
            openArmyLossScreen();
            return;
        }
    }
    if (stage < 400 && offerTurnTimeLimitChange()) return;
    if (stage < 1000 && isHuman && t.turn == 1) {
        int c = g.Side[s].homeCity;
        // The home city index is checked against both the city count and the table size before it
        // is used.
        if (c >= 0 && c < g.nCity && c < kCities) {
            openTurnCityScreen(g.City[c].x, g.City[c].y, 1);
            return;
        }
    }
    if (!isHuman) return;
    if (network()) {
        openWaitForPlayersScreen();
    } else {
        // The time limit is the upper five bits of the option byte: 0x2B >> 3 is 5. Zero starts no
        // timer.
        int limit = g.Options.byte[3] >> 3;
        if (limit) startTurnTimer(limit);
        presenter().invalidateMainMap();
        presenter().refreshStrategicMap();
        refreshScreen();
    }
    if (g.hintFlags[0]) {
        // The last two arguments are the hint byte and bit tested here, so a hint whose bit is set
        // is not opened again.
        if (!(g.hintFlags[1] & 0x08)) openHintScreen(13, "T_SELECT.TXT", 1, 0x08);
        if (t.turn >= 2 && !(g.hintFlags[2] & 0x08)) openHintScreen(15, "T_TURN2.TXT", 2, 0x08);
    }
}
