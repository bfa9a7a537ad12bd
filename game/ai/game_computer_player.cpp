/*
 * Connects the rules' ComputerPlayer interface to the game's own computer code. Most overrides
 * just forward to the free function of the same name; the turn itself goes to driveComputerTurn
 * or, for a side that passes, to the base class. The object holds no data of its own, so a single
 * static instance is enough, and installComputerPlayer hands it over together with the turn's
 * handlers.
 */
#include "game/ai/game_computer_player.h"

#include "game/ai/computer_hooks.h"
#include "game/ai/computer_player.h"
#include "game/ai/computer_turn.h"
#include "game/ai/diplomacy_hook.h"
#include "game/ai/hero_choices.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/turn_order.h"

namespace {

struct GameComputerPlayer final : ComputerPlayer {
    void doComputerTurn() override {
        // The qualified call runs the base version directly; an unqualified one would dispatch
        // back to this override and recurse without end.
        if (sidePasses(TurnOrder::getCurrentSide())) ComputerPlayer::doComputerTurn();
        else driveComputerTurn();
    }
    // The leading :: is needed: the bare name would find this member and call itself.
    void addDiplomacyCounter(int kind, int side, int other, int amount) override {
        ::addDiplomacyCounter(kind, side, other, amount);
    }
    void countGoldGift(int from, int to, int amount) override { ::countGoldGift(from, to, amount); }
    void grantQuestReward(int side) override { ::grantQuestReward(side); }
    void levelUpComputerHero(const HeroLevelScan& scan) override { ::levelUpComputerHero(scan); }
    void spendHeroPoints(int army) override { ::spendHeroPoints(army); }
    bool castComputerHeroSpells(int side) override { return ::castComputerHeroSpells(side); }
    void chooseSageReward(int army, int sageRuin, int gold, const SageOffer& offers, int& choice, int& index) override {
        ::chooseSageReward(army, sageRuin, gold, offers, choice, index);
    }
    bool traceOn() override { return aiTraceOn(); }
    // The text is passed through "%s" because the free function takes a format, and a percent sign
    // in the text would be read as a conversion.
    void setAiDebugLine(int n, const char* text) override { ::setAiDebugLine(n, "%s", text); }
    void pauseAiDebug(int time) override { ::pauseAiDebug(time); }
    int cityLinkTarget(int city, int link) override { return ::cityLinkTarget(city, link); }
    bool isCityLinkUsable(int city, int link) override { return ::isCityLinkUsable(city, link); }
    void resetComputerPlayerState(int clearFlags, int clearGlobalFlag, int rebuildGroups) override {
        ::resetComputerPlayerState(clearFlags, clearGlobalFlag, rebuildGroups);
    }
    void initComputerTurnEstimates() override { ::initComputerTurnEstimates(); }
    void clearComputerSideBytes() override { ::clearComputerSideBytes(); }
    void placeLinkSites() override { ::placeLinkSites(); }
    void onDiplomacyLoaded() override { ::onDiplomacyLoaded(); }
};

}  // namespace

void installComputerPlayer() {
    // Static, so that the pointer handed over stays valid after this function returns.
    static GameComputerPlayer player;
    setComputerPlayer(&player);
    registerComputerTurnHandlers();
}
