// A side's quest through its messages: SetQuest (479), ClearQuest (480),
// QuestDone (481) and the host's checks of their requests (370, 371, 410);
// the end of a quest as this machine's player sees it (`finishQuest`), the
// turn-start question of a quest whose target is no longer fought
// (`recheckSideQuestTarget`) and the count toward the next quest offer.
#pragma once
#include <cstdint>

#include "game/state/quest.h"

// SetQuest (479) replaces the side's record whole (active) and clears its
// quest result; an item quest whose item lies in a ruin the side does not
// know shows the side that ruin (with ruin knowledge on); a quest event
// notice goes to the hero's square and to the city it stands in; a human
// current side played here sees the quest screen.
void msgSetQuest(int side, const QuestRecord& quest);
// The value (1 succeeded, 0 not) is not used: the record is cleared.
void msgClearQuest(int side, int value);
void msgQuestDone(int side);

// Why the host refuses a request about quests (370, 371, 410) from this
// player, or null: the side must be one the player plays; 370 only for a
// side without an active quest and with its own hero, 371 with value 0 or
// 1, 410 only for an active quest.
const char* questRequestRefusal(int id, const uint8_t* payload, int sender);

// Acts on the side's quest result, which is then 0 again: 3 (a quest offer
// is due) a notice for a human side (text 84, closing by itself after 5 s);
// 2 (failed) the notice of text 83 for a human side, then the quest is
// cleared; 1 (succeeded) the reward choice of a human side, or a computer
// side's reward, then the quest is cleared (by the choice, when it opened).
// True when it showed something to the side's player.
bool finishQuest(int side);

// At the start of the side's turn: a quest whose target belongs to a side
// it is now at peace or neutral with no longer fits. A human side is asked
// (yes clears it, no keeps it as done; the start then goes on at 38): true
// when the question opened. A computer side's quest is cleared at once.
bool recheckSideQuestTarget(int side);
// The question's answer (1 yes).
void onQuestTargetAnswer(int yes);

// With the quests option on, a side without an active quest and with a hero
// counts its turns; at the tenth its quest result becomes 3 (true).
bool countTurnTowardQuest(int side);

// EndQuest (499, the host's answer to 498): the side gives up its quest; it
// waits 2, 3 or 4 turns (easy, average, hard) before it may ask again.
void msgEndQuest(int side);
// QuestReward (436, the host's answer to 372) for the side's quest hero:
// the quest's experience (doubled by an own or carried effect of opcode 57),
// then the reward of its kind; the quest is no longer active, so that a
// second request is refused.
void msgQuestReward(int side, const QuestReward& reward);
// The host's checks of 372 and 498 from this player (null: acceptable): a
// side the player plays, with an active quest and its hero in use; for 372
// a reward the quest tables could offer, or the declined choice (kind 0).
const char* questEndRefusal(int id, const uint8_t* payload, int sender);
