// The computer side's hero stacks: a stack-task slot (g.AiSide's ten per
// side) is made round a hero standing in one of the side's cities, and
// every turn each slot's goal is chosen (game/ai/goals.*) and carried out
// by the goal's routine, which moves the stack, searches a ruin, enters a
// site, picks up an item, attacks a hero or a city, or rebuilds a city; up
// to four goals a turn while the leader has moves left. Only the full
// computer player (controller 2) leads stacks.
#pragma once
#include <cstdint>

#include "game/ai/hiring.h"

// Bits of a stack-task slot's flags.
constexpr unsigned kSlotInUse = 1u << 0;
constexpr unsigned kSlotQuest = 1u << 2;   // questX, questY hold the quest's square
constexpr unsigned kSlotHeroLed = 1u << 3;
constexpr unsigned kSlotDone = 1u << 4;    // continued this turn
constexpr unsigned kSlotWider = 1u << 5;   // the goal search looks further
// Bit 6 (must fly) and bits 9-14 belong to the hiring department
// (game/ai/hiring.h).

// The AI order a stack going for a ruin or a site carries.
constexpr int kOrderPlace = 8;

// The phase of a computer turn: the slots cleaned up, new slots made round
// the side's heroes in its cities, every slot continued.
void doNewStackProcedures();
void cleanUpStackTasks();
void startStackProcedures();
void continueStackProcedures();

// The first free slot made round the leader (alone, or with the eight
// entries of `armies`); every army in it is marked as in a stack task.
// -1 when all ten are in use.
int createStackTask(int leader, const int16_t* armies);
// Drops the slot's dead and slow armies (a hero-led slot whose hero died is
// dismissed) and marks the armies kept; 0 when the slot was dismissed.
int cleanUpStackTask(int slot);
// Frees the slot; its armies are free again (task bits and orders cleared).
void dismissStackTask(int slot);
// Entries 1-7 emptied and freed; the leader stays.
void releaseStackArmies(int slot);

// The slot's turn: a trace line and `continueStack`, then the quest's
// patience: six continued moves without reaching it give the quest up.
void continueHeroStack(int slot, int goalCode);
// Up to four goal passes; goalCode 0 evaluates, else kind x 1000 + index.
void continueStack(int slot, int goalCode);
// The slot has a goal, its leader stands where the goal's routine acts and
// has no moves left.
bool stackAtGoal(int slot);
// A hero leader in a city may take a quest: the slot then carries its
// square.
void setQuestGoal(int slot);
// Moves the slot's stack towards (x, y); 1 when the leader stands there.
int moveStackTo(int slot, int x, int y);
// The side's free armies round (x, y) made a new slot when two or more
// are fit; the slot or -1.
int reformStack(int x, int y);
// The fit free armies within 2 squares of (x, y), at most 8, in `list8`
// (zeroed first); their number.
int collectFormArmies(int x, int y, int16_t* list8);
// A stack beside (x, y) that holds a human side's armies (or any other
// side's in scenario kind 5) goes to war with it and attacks: 1. 1 too when
// the squares are not neighbours; 0 otherwise.
int checkOccupationWar(int fromX, int fromY, int x, int y);
// Whether the army may leave the city: the side's other armies there
// without a stack task fill its garrison, or the square is in no city.
bool canLeaveCity(int army, int city, int hero);

// The goal routines: 1 when the stack reached its target and may go on.
int goToFormCity(int slot, int city);
int goToRuin(int slot, int ruin);
int goToCity(int slot, int city, int kind);
int goToItem(int slot, int item);
int goToHero(int slot, int army);
int goToQuest(int slot);
int goToSite(int slot, int site);
int goToRebuild(int slot, int city);
