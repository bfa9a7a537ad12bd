#include "game/rules/quest_messages.h"

#include <string>

#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/diplomacy.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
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
    switch (q.kind) {
        case 7:
        case 8: return q.target >= 0 && q.target < g.nCity && q.target < kCities ? g.City[q.target].owner : -1;
        case 9: {
            if (q.target < 0 || q.target >= g.nItem || q.target >= kItems) return -1;
            const ItemRecord& item = g.Item[q.target];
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
    const std::string title = xTextTable.xGetText(text, 0);
    presenter().openNoticeScreen(title.c_str(), xTextTable.xGetText(text, 1), 0, 0, timeout, 0);
}

}  // namespace

void msgSetQuest(int side, const QuestRecord& quest) {
    if (!validSide(side)) return;
    g.Quest[side] = quest;
    g.Quest[side].active = 1;
    g.questResult[side] = kQuestNone;
    // An item that lies in a ruin: the side learns where that ruin is.
    if (quest.kind == kItemQuest && quest.target >= 0 && quest.target < g.nItem && quest.target < kItems &&
        ruinKnowledgeOn()) {
        const ItemRecord& item = g.Item[quest.target];
        const int ruin = item.holder;
        if (item.state() == kItemInRuin && ruin >= 0 && ruin < g.nRuin && ruin < kRuins &&
            !((g.Ruin[ruin].knownBy >> side) & 1))
            revealRuinToSide(side, ruin, 0, "");
    }
    // The quest's notices: at the hero's square, and at the city it stands in.
    if (quest.heroArmy >= 1 && quest.heroArmy < armyCount() && g.Army[quest.heroArmy].inUse()) {
        const ArmyRecord& hero = g.Army[quest.heroArmy];
        presenter().addEventMessage(kQuestEvent, side, quest.heroArmy, "", hero.x, hero.y);
        const int city = findCityAt(hero.x, hero.y);
        if (city >= 0) presenter().addEventMessage(kQuestEvent, side, city, "", g.City[city].x, g.City[city].y);
    }
    if (isHumanSide(side) && side == g.currentSide && recordsQuestResult(side)) presenter().openQuestScreen();
}

void msgClearQuest(int side, int) {
    if (!validSide(side)) return;
    g.Quest[side] = QuestRecord{};
}

void msgQuestDone(int side) {
    if (!validSide(side)) return;
    g.Quest[side].done = 1;
}

const char* questRequestRefusal(int id, const uint8_t* p, int sender) {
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
            const int value = int16_t(tavr::getU16(p + 2));
            return value == 0 || value == 1 ? nullptr : "a quest's end of no known kind";
        }
        case 410: return g.Quest[side].active ? nullptr : "a side without a quest";
    }
    return nullptr;
}

bool finishQuest(int side) {
    if (!validSide(side)) return false;
    const int result = g.questResult[side];
    if (result == kQuestNone) return false;
    g.questResult[side] = kQuestNone;
    const bool human = isHumanSide(side);
    switch (result) {
        case kQuestDue:
            if (human) notice(kQuestDueText, kDueNoticeTenths);
            return human;
        case kQuestFailed: {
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
            sendRequestClearQuest(side, 1);
            return false;
    }
    return false;
}

bool recheckSideQuestTarget(int side) {
    if (!validSide(side) || g.questResult[side] != kQuestNone) return false;
    const QuestRecord& q = g.Quest[side];
    if (!q.active || q.done) return false;
    const int owner = targetOwner(q);
    if (owner < 0 || owner == side || owner >= kSidesWithNeutral) return false;
    const int state = diplomacyState(side, owner);
    if (state != kDiplomacyPeace && state != kDiplomacyNeutral) return false;
    if (!isHumanSide(side)) {
        sendRequestClearQuest(side, 0);
        return false;
    }
    const std::string title = xTextTable.xGetText(kTargetGoneText, 0);
    const std::string lines[4] = {xTextTable.xGetText(kTargetGoneText, 1), xTextTable.xGetText(kTargetGoneText, 2),
                                  xTextTable.xGetText(kTargetGoneText, state == kDiplomacyPeace ? 4 : 3),
                                  xTextTable.xGetText(kTargetGoneText, 5)};
    const char* ptrs[4] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str()};
    gAskedSide = side;
    // A question the presenter does not show answers nothing: the start goes on.
    const int before = presenter().topScreenNumber();
    presenter().openQuestionScreen(title.c_str(), ptrs, 4, onQuestTargetAnswer, 1);
    return presenter().topScreenNumber() != before;
}

void onQuestTargetAnswer(int yes) {
    const int side = gAskedSide;
    gAskedSide = -1;
    if (validSide(side)) {
        if (yes) sendRequestClearQuest(side, 0);
        else sendRequestQuestDone(side);
    }
    startSideTurn(kResumeAfterQuestQuestion);
}

bool countTurnTowardQuest(int side) {
    if (!validSide(side) || !(g.Options.byte[7] & kQuestsOption) || g.gameOver || g.surrenderAccepted) return false;
    if (!recordsQuestResult(side)) return false;
    if (g.Quest[side].active || !hasHeroArmy(side)) {
        g.questTurnCounter[side] = 0;
        return false;
    }
    if (++g.questTurnCounter[side] < kTurnsToQuest) return false;
    g.questResult[side] = kQuestDue;
    g.questTurnCounter[side] = 0;
    return true;
}
