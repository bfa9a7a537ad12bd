// The quest rules: events of play checked against each side's quest.
#pragma once

// Checks an event of play against the quests. Does nothing yet.
void checkQuestEvent(int event, int army, int x, int y, int value, int flag);
