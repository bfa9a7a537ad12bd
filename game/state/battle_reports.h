// The battle reports kept for human sides attacked out of their turn.
#pragma once

// At the start of a game: every side's filter 7 (all kinds shown), nothing
// unseen, no reports, last slot 0; every slot freed.
void clearBattleReports();
// At the end of a side's turn. In a network game of more than one player
// every report of every side goes (filters kept); otherwise the side's own
// reports go, and so do those of sides no longer present, in play or human.
void clearSideBattleReports(int side);
