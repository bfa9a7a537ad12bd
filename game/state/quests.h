// The quest rules that events of play call: each event is checked against
// the quest of the side whose army it concerns.
#pragma once

// Quest events: 0 the turn-start test (army 0: the current side's quest), 1
// an item taken, 2 and 9 an army slain (value = army), 3 a city taken, 4 a
// city lost or razed (value = city), 5 the hero moved to (x, y), 6 a site
// searched, 7 a ruin searched (value = the place), 8 gold gained (value).
enum QuestEvent : int {
    kQuestOnTurnStart = 0,
    kQuestOnItemTaken = 1,
    kQuestOnArmySlain = 2,
    kQuestOnCityTaken = 3,
    kQuestOnCityLost = 4,
    kQuestOnHeroMoved = 5,
    kQuestOnSiteSearched = 6,
    kQuestOnRuinSearched = 7,
    kQuestOnGold = 8,
    kQuestOnDefenderSlain = 9,
};

// Checks an event against the side's active quest: the running totals
// (gold, armies slain) change on every machine alike; the result (1
// succeeded, 2 failed: g.questResult, machine-local) is set only on the
// machine that plays the side (the host for a computer side). A computer
// side's result is finished at once there (after event 0, and after others
// when `flag` is set). True when a result was set, or the quest hero is gone.
bool checkQuestEvent(int event, int army, int x, int y, int value, int flag);

// A computer side's result that an event left for later (a hero's move, a
// ruin searched, an army slain: events that finish nothing themselves) is
// finished now, on the machine that records it. The main screen finishes
// the current side's result while a human plays; a computer side's turn
// runs without it, and an unfinished success would keep the side's quest,
// and its hero, waiting for ever. True when a result was finished.
bool finishPendingQuest(int side);

// Whether this machine records the side's quest results: the machine that
// plays it (every side on one machine).
bool recordsQuestResult(int side);

// What finishes a side's quest result (the rules' `finishQuest`, registered
// with the message handlers): true when it opened a screen.
using QuestFinishFn = bool (*)(int side);
void setQuestFinisher(QuestFinishFn finish);
