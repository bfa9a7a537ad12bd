// The computer player's look at its side at the start of its planning: the
// per-city tasks brought in line with the cities it holds, and the counts of
// cities and strong, fast, flying and hero armies (computerTurnState().situation).
#pragma once

// Fills the counts of the side played (computerTurnState().aiSide); with
// `summary` the counts also go to trace lines 0..5.
void evaluateSituation(int summary);
// Cities lost since the last look raise the side's `citiesLost` (when they
// had a task) and lose their task and age; a new city gets task 1 (new) and
// age 0; with `age` every other city of the side grows one turn older.
void updateCityTaskAges(int age);
// The city task trace (debug phase 12): the lines cleared, the tasks brought
// in line (no ageing), then "Attack %d, Neutral %d, Search %d Active %d", a
// "**STATUS**" line for each attacking city with its target and turns left,
// then one for every other city of the side.
void traceCityTasks();
