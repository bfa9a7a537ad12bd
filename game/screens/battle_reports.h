// The battle reports kept for human sides attacked out of their turn.
#pragma once

// At the start of a game: every side's filter 7 (all kinds shown), nothing
// unseen, no reports, last slot 0; every slot freed.
void clearBattleReports();
