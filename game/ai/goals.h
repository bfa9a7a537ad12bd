// What a hero's stack goes for next: every candidate of ten goal kinds (a
// city to form at, a ruin, a neutral city, an item on the map, an enemy
// hero, the side's quest, an enemy city, a site, a city to rebuild) is
// scored by its path cost from the leader, the ruins and neutral cities
// round it and a die; the best of each kind is kept, and the chooser weighs
// the kinds against each other by the stack's size.
#pragma once
#include <cstdint>

// Goal kinds (also the stack-task slot's `state`).
enum StackGoal : int {
    kGoalNone = 0,
    kGoalForm = 1,
    kGoalRuin = 2,
    kGoalNeutralCity = 3,
    kGoalItem = 4,
    kGoalHero = 5,
    kGoalQuest = 6,
    kGoalEnemyCity = 7,
    kGoalSite = 8,
    kGoalRebuild = 9,
};

// The best candidate of one kind: index -1 none. `cost` is the path
// distance less 10 (less 15 more for the slot's current target).
struct GoalCandidate {
    int index = -1;
    int cost = 0;
    int value = 0;
    int score = 0;
};

// What the last evaluation found (not saved). Tests fill it to try the
// chooser alone.
struct StackGoalScratch {
    int slot = -1;
    int leaderX = 0, leaderY = 0;
    bool hero = false;        // the leader is a hero
    int others = 0;           // armies 1..7 of the slot that are set
    int ownCityBonus = 0;     // 1000 with one own city, 10 with two
    bool questTarget = false; // the slot carries a quest square
    int questX = -1, questY = -1;
    GoalCandidate form, ruin, neutral, enemyCity, enemyHero, item, site, rebuild, quest;
    int warBonus = 0;         // of the chosen enemy city: 1, 20 or 50
    bool hillCity = false;    // the chosen enemy city is the hill city (kind 4)
    int heroOdds = 0;
    int heroCity = -1;        // the enemy hero's city, -1 in the open
    bool heroArtifact = false;
    int questTurns = 0;
};
StackGoalScratch& stackGoalScratch();

// Stand-ins for the path finder's distance, the combat odds and the die,
// for tests (null: the real ones). The distance is the absolute value the
// path finder gives (10 at the start, 0 not reached).
struct GoalProbes {
    int (*distance)(int x, int y) = nullptr;
    int (*odds)(int x, int y) = nullptr;
    int (*roll)() = nullptr;
};
void setGoalProbes(const GoalProbes& probes);

// Fills the scratch for the stack-task slot of the side played; the slot's
// armies become the side's selected stack and one path search runs from
// the leader (a second, wider one only when no city to form at was found).
void evaluateStackGoals(int slot);
// The goal kind (0..9) of the last evaluation and its target; either
// pointer may be null. Returns the kind.
int chooseStackGoal(int* kindOut, int* indexOut);
// 2 for each unsearched ruin the side may know of and each standing
// neutral city it can reach within 16 squares of (x, y), 1 within 26; the
// place on (x, y) itself is not counted.
int countOpportunities(int x, int y);
// 20 when going by (x, y) costs the leader at most 2 squares more on the
// way to the slot's quest square, 10 at most 4, else 0 (and 0 without a
// quest or the quests option).
int questDetourBonus(int x, int y);
// Whether the side may know of the ruin: explored under the hidden map,
// learnt under the ruin-knowledge option.
bool ruinKnownToSide(int ruin, int side);
