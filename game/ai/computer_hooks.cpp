#include "game/ai/computer_hooks.h"

#include "game/rules/message_senders.h"
#include "game/rules/quests.h"
#include "game/state/game_record.h"

std::vector<std::string>* gAiDebugLines = nullptr;

void addDiplomacyCounter(int, int, int, int) {}

void grantQuestReward(int side) {
    if (side < 0 || side >= kSides) return;
    const QuestRecord quest = g.Quest[side];
    QuestReward offer{};
    if (!generateRewardOffer(quest.heroArmy, quest.level, &offer, nullptr, 0)) return;
    sendRequestQuestReward(quest.heroArmy, &offer);
}

void setAiDebugLine(const char* line) {
    if (gAiDebugLines && line) gAiDebugLines->push_back(line);
}

void pauseAiDebug(int) {}

int cityLinkTarget(int, int) { return kNoLinkedCity; }

bool isCityLinkUsable(int, int) { return false; }
