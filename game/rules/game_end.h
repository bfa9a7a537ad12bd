// The end of a game: whether it really ends on this machine, the game-over
// dialog's texts and ranking, what its button leads to, the final
// statistics file of an e-mail game, and SideController (413).
//
// Contract: `checkGameEnd` is what the turn loop and the start of a side's
// turn call when the turn order reports that the game may be over. When it
// ends the game it sets the game-over flag (which stops the turn loop and
// the surrender test), calls `onGameEnd` and opens the game-over dialog
// through the presenter; the dialog's button calls `closeGameOver`. The
// flags of the last call (`gameEndFlags`) choose the dialog's texts and
// whether it shows the ranking. Nothing here draws from the shared dice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The flags the last `checkGameEnd` set.
struct GameEndFlags {
    bool severalInPlay = false;  // more than one side in play
    bool humansInPlay = false;   // cleared when human sides exist but none still plays
    bool limitReached = false;   // the turn order's time or turn limit passed
};
const GameEndFlags& gameEndFlags();

void checkGameEnd();

// Labels 1 and 2 of the game-over dialog, by the flags.
struct GameOverLabels {
    std::string first, second;
};
GameOverLabels gameOverLabels();

// A row of the ranking: the sides present and in play, sorted by the key
// the scenario's goal kind chooses (0 and 2 the standing value, 1 the
// cities, 3 the gold; above 3 the side order), descending and stable.
// `place` is the row's number from 1, or 0 when its key equals the key of
// the row above (goal kinds 0-3 only).
struct RankingRow {
    int side = -1;
    int place = 0;
    int power = 0;
    int cities = 0;
    long gold = 0;
};
// Recounts the cities and the standing values first.
std::vector<RankingRow> rankSides();
// The sort and the places alone, over rows already filled.
void orderRanking(std::vector<RankingRow>& rows, int goalKind);

// The game-over dialog's button: over the network every machine is
// released and returns to the main menu; at the limit the game returns to
// the main menu; else a campaign goes to its page (5 won, 6 lost) and a
// single scenario locks the turn order, asking after a defeat whether to
// abandon the game.
void closeGameOver();

// The final statistics file of an e-mail game at its limit: its lines (each
// at most 80 characters), and the file (text 215 variant 0, a plain name,
// in the game's folder), written once per game end: false when it was
// written already, the name is not plain, or it could not be written.
std::vector<std::string> finalStatisticsLines(const std::vector<RankingRow>& rows);
bool writeFinalStatistics(const std::vector<RankingRow>& rows);

// SideController (413): side 0-7 to a human (flag 1, control -1) or to the
// computer (flag 0, control 2); the human-managed byte of each of its cities
// follows the flag.
void msgSideController(int side, int human);

// Forgets the flags and the written file (a new game, tests).
void resetGameEnd();
