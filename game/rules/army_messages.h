// The army table's messages: disbanding (the question and its answer),
// deleting an army, a hero's level.
#pragma once

// The disband question for the current side's selected stack; nothing
// without one.
void askDisbandStack();

// The answer: yes disbands every army of the stack.
void disbandStackAnswer(int yes);

// Handler of DisbandArmy.
void msgDisbandArmy(int army);

// Handler of DeleteArmy (439): the army is killed (as deleteArmy) and the
// map's ownership bits are rebuilt, on every machine alike.
void msgDeleteArmy(int army);

// Handler of KillArmy (450), which only the host's computer player sends
// (its clean-up of a city): the army is killed as by DeleteArmy and the
// map's ownership bits rebuilt on every machine. The cause is not used.
void msgKillArmy(int army, int cause);

// Handler of SetHeroLevel: the hero's level and level value; crossing
// level 5 or level 8 strengthens its lasting spells.
void msgSetHeroLevel(int army, int level, int value);
