/*
 * Keeps each side's single quest, from the notice that one is due to its reward or its end.
 * countTurnTowardQuest posts a due result in g.questResult, and finishQuest consumes that slot
 * once, showing a screen or sending a request to clear the quest. The msg functions apply changes
 * to g.Quest, while the two refusal functions test a request's raw bytes and return a reason or
 * null. recheckSideQuestTarget may stop the start of a turn with a question, and
 * onQuestTargetAnswer then resumes it.
 */
#include "game/rules/quest_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/diplomacy.h"
#include "game/rules/quests.h"
#include "game/rules/stack_selection.h"
#include "game/rules/treasury_messages.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/state/game_presenter.h"
#include "game/state/army_creation.h"
#include "game/state/best_events.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/hero_points.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/state/stack_selection_record.h"
#include "game/state/text_format.h"
#include "game/state/quests.h"
#include "game/state/ruin_setup.h"
#include "game/state/side_queries.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kQuestFailedText = 83;
constexpr int kQuestDueText = 84;
constexpr int kTargetGoneText = 105;
constexpr int kDueNoticeTenths = 50;  // five seconds
constexpr int kTurnsToQuest = 10;
constexpr uint8_t kQuestsOption = 0x40;  // option byte 7
constexpr int kResumeAfterQuestQuestion = 38;
constexpr int kItemQuest = 9;
constexpr int kQuestEvent = 3;

// The side whose question is open, or -1. It carries the side from recheckSideQuestTarget to the
// answer handler, which receives only yes or no.
int gAskedSide = -1;

bool validSide(int side) { return side >= 0 && side < kSides; }

int armyCount() { return g.nArmy < kArmySlots ? g.nArmy : kArmySlots; }

bool hasHeroArmy(int side) {
    for (int a = 1; a < armyCount(); ++a)
        if (g.Army[a].inUse() && g.Army[a].isHero() && g.Army[a].owner() == side) return true;
    return false;
}

// The side that holds the quest's target now, or -1 (kinds without one).
int targetOwner(const QuestRecord& q) {
    // Kinds 7 and 8 name a city, 9 an item and 11 a side directly. Indices are held to both the
    // count in the record and the array size.
    switch (q.kind) {
        case 7:
        case 8: return q.target >= 0 && q.target < g.nCity && q.target < kCities ? g.City[q.target].owner : -1;
        case 9: {
            if (q.target < 0 || q.target >= g.nItem || q.target >= kItems) return -1;
            const ItemRecord& item = g.Item[q.target];
            // Only a carried item has an owner: its holder is a hero index, which is traced to the
            // army bearing that hero.
            if (item.state() != kItemCarried) return -1;
            for (int a = 1; a < armyCount(); ++a)
                if (g.Army[a].inUse() && g.Army[a].isHero() && g.Army[a].heroIndex() == item.holder)
                    return g.Army[a].owner();
            return -1;
        }
        case 11: return q.targetSide;
    }
    return -1;
}

void notice(int text, int timeout) {
    // The title is copied into a string, so it does not depend on what the second lookup does with
    // its storage.
    const std::string title = xTextTable.xGetText(text, 0);
    presenter().openNoticeScreen(title.c_str(), xTextTable.xGetText(text, 1), 0, 0, timeout, 0);
}

}  // namespace

void msgSetQuest(int side, const QuestRecord& quest) {
    if (!validSide(side)) return;
    g.Quest[side] = quest;
    g.Quest[side].active = 1;
    // Drops a result still waiting, so finishQuest cannot apply the outcome of an earlier quest to
    // this one.
    g.questResult[side] = kQuestNone;
    // An item that lies in a ruin: the side learns where that ruin is.
    if (quest.kind == kItemQuest && quest.target >= 0 && quest.target < g.nItem && quest.target < kItems &&
        ruinKnowledgeOn()) {
        const ItemRecord& item = g.Item[quest.target];
        const int ruin = item.holder;
        // In this state holder is a ruin number, not a hero. A ruin whose knownBy bit for the side
        // is already set is not revealed again.
        if (item.state() == kItemInRuin && ruin >= 0 && ruin < g.nRuin && ruin < kRuins &&
            !((g.Ruin[ruin].knownBy >> side) & 1))
            revealRuinToSide(side, ruin, 0, "");
    }
    // The quest's notice: one row at the hero's square, naming the hero and
    // the city it stands in, if any.
    if (quest.heroArmy >= 1 && quest.heroArmy < armyCount() && g.Army[quest.heroArmy].inUse()) {
        const ArmyRecord& hero = g.Army[quest.heroArmy];
        const int h = hero.heroIndex();
        const std::string name = h < kHeroes ? rec::nameOf(g.Hero[h].name) : std::string();
        presenter().addEventMessage(kQuestEvent, side, findCityAt(hero.x, hero.y), name.c_str(), hero.x, hero.y);
    }
    // Opens only for a human side in its own turn, on a machine that records that side's quest
    // results.
    if (isHumanSide(side) && side == g.currentSide && recordsQuestResult(side)) presenter().openQuestScreen();
}

void msgClearQuest(int side, int) {
    if (!validSide(side)) return;
    // Wipes the whole record, unlike msgEndQuest, which drops only the active mark. A waiting
    // questResult and the questWait pause are left alone.
    g.Quest[side] = QuestRecord{};
}

void msgQuestDone(int side) {
    if (!validSide(side)) return;
    // The quest stays active. In the code here the mark makes recheckSideQuestTarget pass the
    // quest over, so a player who answered no is not asked again.
    g.Quest[side].done = 1;
}

const char* questRequestRefusal(int id, const uint8_t* p, int sender) {
    // The message starts with the side as a 16-bit word; the cast to int16_t restores a negative
    // number.
    const int side = int16_t(tavr::getU16(p));
    if (!sidePlayedBy(side, sender)) return "a quest of a side another player plays";
    switch (id) {
        case 370: {
            if (g.Quest[side].active) return "a quest for a side that has one";
            const int hero = int16_t(tavr::getU16(p + 2 + 2));  // QuestRecord::heroArmy
            if (hero < 1 || hero >= armyCount() || g.Army[hero].owner() != side) return "a quest for another side's hero";
            return nullptr;
        }
        case 371: {
            // The two values finishQuest sends: 0 after a failure, 1 after a success.
            const int value = int16_t(tavr::getU16(p + 2));
            return value == 0 || value == 1 ? nullptr : "a quest's end of no known kind";
        }
        case 410: return g.Quest[side].active ? nullptr : "a side without a quest";
    }
    // Other message numbers are not judged here and pass.
    return nullptr;
}

// Returns true when a human player has been shown a screen. The computer's cases send their
// requests and return false.
bool finishQuest(int side) {
    if (!validSide(side)) return false;
    const int result = g.questResult[side];
    if (result == kQuestNone) return false;
    // Cleared before acting, so a second call finds nothing and cannot repeat the notice or the
    // request.
    g.questResult[side] = kQuestNone;
    const bool human = isHumanSide(side);
    switch (result) {
        case kQuestDue:
            if (human) notice(kQuestDueText, kDueNoticeTenths);
            return human;
        case kQuestFailed: {
            // After the game is over the notice is left out, but the request to clear the quest
            // still goes.
            const bool shown = human && !g.gameOver;
            if (shown) notice(kQuestFailedText, 0);
            sendRequestClearQuest(side, 0);
            return shown;
        }
        case kQuestSucceeded:
            if (human) {
                // The choice clears the quest once the player has chosen.
                if (presenter().openRewardChoiceScreen(side)) return true;
            } else {
                computerPlayer().grantQuestReward(side);
            }
            // Reached for a computer side, and for a human one whose reward screen did not open;
            // otherwise the quest would stay with no choice to end it.
            sendRequestClearQuest(side, 1);
            return false;
    }
    return false;
}

bool recheckSideQuestTarget(int side) {
    // A result waiting for finishQuest goes first; the target is not questioned until that is
    // consumed.
    if (!validSide(side) || g.questResult[side] != kQuestNone) return false;
    const QuestRecord& q = g.Quest[side];
    if (!q.active || q.done) return false;
    const int owner = targetOwner(q);
    // Nothing to ask when no one holds the target or the side holds it itself.
    if (owner < 0 || owner == side || owner >= kSidesWithNeutral) return false;
    const int state = diplomacyState(side, owner);
    // Only peace or neutrality with the holder puts the target in question; under another state
    // the quest goes on.
    if (state != kDiplomacyPeace && state != kDiplomacyNeutral) return false;
    // A computer side is not asked: it gives the quest up at once and its turn continues.
    if (!isHumanSide(side)) {
        sendRequestClearQuest(side, 0);
        return false;
    }
    const std::string title = xTextTable.xGetText(kTargetGoneText, 0);
    const std::string lines[4] = {xTextTable.xGetText(kTargetGoneText, 1), xTextTable.xGetText(kTargetGoneText, 2),
                                  xTextTable.xGetText(kTargetGoneText, state == kDiplomacyPeace ? 4 : 3),
                                  xTextTable.xGetText(kTargetGoneText, 5)};
    const char* ptrs[4] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str()};
    // Set before the screen opens, because the answer handler reads it.
    gAskedSide = side;
    // A question the presenter does not show answers nothing: the start goes on.
    const int before = presenter().topScreenNumber();
    presenter().openQuestionScreen(title.c_str(), ptrs, 4, onQuestTargetAnswer, 1);
    return presenter().topScreenNumber() != before;
}

void onQuestTargetAnswer(int yes) {
    const int side = gAskedSide;
    // Taken and reset before anything is sent, so a further answer without a new question sends no
    // request.
    gAskedSide = -1;
    if (validSide(side)) {
        if (yes) sendRequestClearQuest(side, 0);
        else sendRequestQuestDone(side);
    }
    // Runs whichever way the answer went, since the start of the turn was held up for the
    // question.
    startSideTurn(kResumeAfterQuestQuestion);
}

bool countTurnTowardQuest(int side) {
    if (!validSide(side) || !(g.Options.byte[7] & kQuestsOption) || g.gameOver || g.surrenderAccepted) return false;
    if (!recordsQuestResult(side)) return false;
    // The count covers turns in a row with a hero and without a quest; losing the last hero or
    // gaining a quest starts it again from 0.
    if (g.Quest[side].active || !hasHeroArmy(side)) {
        g.questTurnCounter[side] = 0;
        return false;
    }
    // Nine calls bring the counter to 9 and return false; the tenth makes it 10, posts the due
    // result and resets it.
    if (++g.questTurnCounter[side] < kTurnsToQuest) return false;
    g.questResult[side] = kQuestDue;
    g.questTurnCounter[side] = 0;
    return true;
}

namespace {

constexpr int kQuestEndedText = 40;
constexpr int kQuestEndedEvent = 26;
constexpr int kRewardEvent = 4;
constexpr int kRewardBestEvent = 4;
constexpr int kRewardTitleText = 106;
constexpr int kGoldRewardText = 95;
constexpr int kArmiesRewardText = 97;
constexpr int kStrongArmiesRewardText = 98;
constexpr int kRuinRewardText = 99;
constexpr int kAdvanceRewardText = 101;
constexpr int kManaRewardText = 102;
constexpr int kDoubleQuestExperience = 57;
constexpr int kStatusTitleTenths = 40;
constexpr int kStatusTextTenths = 55;
constexpr int kEndedTitleTenths = 40;
constexpr int kEndedTextTenths = 50;

// The army of the quest's hero, or 0 when it is gone. The stored number is checked afresh for use,
// hero and owner, as the slot may have changed since the quest was set. 0 can mean none because
// army numbers start at 1.
int questHeroOf(int side) {
    const int army = g.Quest[side].heroArmy;
    return army >= 1 && army < armyCount() && g.Army[army].inUse() && g.Army[army].isHero() &&
                   g.Army[army].owner() == side
               ? army
               : 0;
}

std::string heroNameOf(int army) {
    const int h = g.Army[army].heroIndex();
    return h < kHeroes ? rec::nameOf(g.Hero[h].name) : std::string();
}

// Easy 0 and 3, average 1 and 4, hard 2 and 5 (a pause of 2, 3, 4 turns).
int questDifficulty(int level) { return level >= 0 && level <= 5 ? level % 3 : -1; }

int questExperience(int level) {
    switch (questDifficulty(level)) {
        case 0: return gGameRules.XPForEasyQuest;
        case 1: return gGameRules.XPForAverageQuest;
        // Hard quests, and also levels outside 0 to 5, for which questDifficulty gives -1.
        default: return gGameRules.XPForHardQuest;
    }
}

void statusPair(const std::string& text) {
    presenter().addStatusMessage(xTextTable.xGetText(kRewardTitleText, 0), kStatusTitleTenths);
    presenter().addStatusMessage(text.c_str(), kStatusTextTenths);
}

}  // namespace

void msgEndQuest(int side) {
    if (!validSide(side)) return;
    QuestRecord& q = g.Quest[side];
    const int army = questHeroOf(side);
    const std::string name = army ? heroNameOf(army) : std::string();
    // The end is reported even without the hero, then with an empty name and the square -1, -1.
    const int x = army ? g.Army[army].x : -1, y = army ? g.Army[army].y : -1;
    q.active = 0;
    // Level 4 gives 4 % 3 = 1, so a wait of 3. A level outside the range leaves the previous wait
    // as it was.
    if (const int d = questDifficulty(q.level); d >= 0) g.questWait[side] = int16_t(d + 2);
    if (side == g.currentSide) {
        presenter().addStatusMessage(xTextTable.xGetText(kQuestEndedText, 0), kEndedTitleTenths);
        presenter().addStatusMessage(formatTextNumber(xTextTable.xGetText(kQuestEndedText, 1), g.questWait[side]).c_str(),
                                     kEndedTextTenths);
    }
    presenter().addEventMessage(kQuestEndedEvent, side, side, name.c_str(), x, y);
    presenter().refreshTopScreen();
}

void msgQuestReward(int side, const QuestReward& r) {
    if (!validSide(side)) return;
    const int army = questHeroOf(side);
    // The quest ends even if its hero is gone and the reward is lost. Only the mark is cleared, as
    // the record's level is still needed below.
    g.Quest[side].active = 0;
    if (!army) return;
    ArmyRecord& a = g.Army[army];
    HeroRecord& hero = g.Hero[a.heroIndex()];
    const std::string name = heroNameOf(army);
    const bool human = isHumanSide(side);
    // Of the two conditions, human decides whether a text is composed and shown whether this
    // machine displays it. Changes to the game record must not depend on shown, or machines would
    // differ.
    const bool shown = human && side == g.viewingSide && sidePlayedBy(side, ownPlayer());

    // The quest's experience: by the level the reward names, or for armies
    // (whose fourth word is their type) by the quest's own level.
    const int level = r.kind == kRewardArmies || r.kind == kRewardStrongArmies ? g.Quest[side].level : r.fourth;
    int experience = questExperience(level);
    // The hero's own effect and an item's do not add up: either one, or both, doubles the
    // experience once.
    if (findHeroEffect(army, kDoubleQuestExperience, nullptr) ||
        bestItemEffect(army, a.x, a.y, kDoubleQuestExperience) > 0)
        experience *= 2;
    // Experience, best event and event message come before the reward itself, so they stand even
    // when the reward is nothing or is rejected below.
    addHeroPoints(army, experience);
    recordBestEvent(kRewardBestEvent, side, 0, name.c_str(), a.x, a.y, hero.identity);
    presenter().addEventMessage(kRewardEvent, side, 0, name.c_str(), a.x, a.y);

    std::string text;
    switch (r.kind) {
        case kRewardNothing: return;
        case kRewardGold:
            msgAddGold(side, r.amount);
            if (human) text = formatTextFields(xTextTable.xGetText(kGoldRewardText, 0), {name, std::to_string(r.amount)});
            if (shown) statusPair(text);
            break;
        case kRewardArmies:
        case kRewardStrongArmies:
        case kRewardAllies: {
            const bool allies = r.kind == kRewardAllies;
            if (allies) {
                // Allies are numbered from 1 and go to createArmy as a negative type: object 3 is
                // passed as -3 and named by entry 2 of the table.
                if (r.object < 1 || r.object > kBuiltInSummonables) break;
                createArmy(side, a.x, a.y, -r.object, r.amount, true, true);
            } else if (r.fourth >= 0 && r.fourth < kArmyTypesPerSide) {
                createArmy(side, a.x, a.y, r.fourth, r.amount, true, false);
            } else {
                // A type out of range creates nothing, and leaving here keeps it from indexing the
                // type names below.
                break;
            }
            const std::string typeName =
                allies ? rec::nameOf(gSummonables.type[r.object - 1].name)
                       : rec::nameOf(g.ArmyType[side * kArmyTypesPerSide + r.fourth].name);
            if (human)
                text = formatTextFields(
                    xTextTable.xGetText(r.kind == kRewardStrongArmies ? kStrongArmiesRewardText : kArmiesRewardText, 0),
                    {int(r.amount), typeName, name});
            rebuildMapOwnership();
            if (shown) {
                statusPair(text);
                const int leader = gStackSelection[side].leader;
                // The stack is selected again only if the side already had a leader selected.
                if (leader > 0) {
                    selectStack(side, leader, true, false, true, false);
                    presenter().refreshTopScreen();
                }
            }
            break;
        }
        case kRewardRuinKnowledge:
            if (r.object < 0 || r.object >= g.nRuin || r.object >= kRuins) break;
            if (human)
                text = formatTextFields(xTextTable.xGetText(kRuinRewardText, 0),
                                        {name, rec::nameOf(g.Ruin[r.object].name)});
            revealRuinToSide(side, r.object, 0, "");
            rebuildMapOwnership();
            if (shown) presenter().openRuinNoticeScreen(r.object, text.c_str());
            break;
        case kRewardKindFive:
            // Added as int and clamped before narrowing, so 32760 plus 100 stops at 32767 instead
            // of turning negative.
            hero.levelValue = int16_t(std::clamp(hero.levelValue + int(r.amount), 0, 32767));
            if (shown) presenter().openHeroAbilitiesScreen(army, 0);
            else if (!human && ownPlayer() == 0) computerPlayer().spendHeroPoints(army);
            break;
        case kRewardHeroAdvance:
            // This comes on top of the quest's own experience added above.
            addHeroPoints(army, r.amount);
            if (shown) statusPair(formatTextFields(xTextTable.xGetText(kAdvanceRewardText, 0), {name, int(r.amount)}));
            break;
        case kRewardKindEight: {
            SideRecord& s = g.Side[side];
            // Current, maximum and base mana rise by the same amount, so the reward is both usable
            // now and lasting.
            s.manaMax = int16_t(s.manaMax + r.amount);
            s.mana = int16_t(s.mana + r.amount);
            s.manaBase = int16_t(s.manaBase + r.amount);
            if (shown) statusPair(formatTextFields(xTextTable.xGetText(kManaRewardText, 0), {name, int(r.amount)}));
            break;
        }
        // An unknown kind leaves without the redraw below, as does an empty reward.
        default: return;
    }
    if (human && presenter().topScreenNumber() == kMainGameScreen) {
        presenter().redrawStatusPanel(true);
        presenter().refreshTopScreen();
    }
}

const char* questEndRefusal(int id, const uint8_t* p, int sender) {
    const int side = int16_t(tavr::getU16(p));
    if (!validSide(side) || !sidePlayedBy(side, sender)) return "a quest of a side another player plays";
    if (!g.Quest[side].active) return "a side without an active quest";
    // Stricter than msgEndQuest and msgQuestReward, which both cope with a missing hero.
    if (!questHeroOf(side)) return "a quest whose hero is gone";
    if (id == 372) {
        QuestReward r;
        // The reward follows the two-byte side. It is copied out because those bytes need not be
        // aligned for the structure.
        std::memcpy(&r, p + 2, sizeof r);
        if (!rewardCouldBeOffered(side, r)) return "a reward the quest tables could not offer";
    }
    return nullptr;
}
