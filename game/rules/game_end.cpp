/*
 * Decides whether the game ends on this machine and carries out what follows. `checkGameEnd`
 * counts the sides still playing, stores three flags in gEnd and, unless it returns early, raises
 * g.gameOver, opens the dialog and, for an e-mail game at its limit, writes the statistics. The
 * dialog's labels and its button read those same flags later, so they must stay as that call left
 * them until the dialog closes. Ranking recounts cities and power before it sorts, and its rows
 * feed the statistics file.
 */
#include "game/rules/game_end.h"

#include <algorithm>
#include <cstring>

#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "game/rules/city_bytes.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_loop.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "game/state/data_dir.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

constexpr int kVictoryText = 211;
constexpr int kDefeatText = 212;
constexpr int kLimitText = 213;
constexpr int kStatisticsNoticeText = 214;
constexpr int kStatisticsFileText = 215;
constexpr int kStatisticsHeadText = 217;
constexpr int kStatisticsRowText = 218;
constexpr int kComputerPlayerText = 219;
constexpr int kGameEndMusic = 4;
constexpr int kTimeLimitKind = 1;
constexpr int kMinutesPerLimitUnit = 10;
constexpr int kCampaignWon = 5;
constexpr int kCampaignLost = 6;
constexpr int kComputerControl = 2;
constexpr size_t kLineRoom = 80;

struct GameEndState {
    GameEndFlags flags;
    bool statisticsWritten = false;
};
GameEndState gEnd;

bool valid(int s) { return s >= 0 && s < kSides; }
bool human(int s) { return g.Side[s].control == kControlHuman; }
bool inPlay(int s) { return g.Side[s].present && g.Side[s].playing; }
bool emailGame() { return (g.Options.byte[3] & 0x01) != 0; }

std::string text(int number, int variant) {
    const char* t = xTextTable.xIsLoaded() ? xTextTable.xGetText(number, variant) : nullptr;
    return t ? t : "";
}

// The limit's line: the minutes of a time limit, else the turns.
std::string limitLine(int turns) {
    // A time limit of 3 reads as 30 minutes and ignores `turns`; otherwise variant 2 is the text
    // for exactly one turn.
    if (g.gameLimitKind == kTimeLimitKind)
        return formatTextNumber(text(kLimitText, 1).c_str(), long(g.gameLimitValue) * kMinutesPerLimitUnit);
    return formatTextNumber(text(kLimitText, turns == 1 ? 2 : 3).c_str(), turns);
}

std::string cut(std::string line) {
    if (line.size() > kLineRoom) line.resize(kLineRoom);
    return line;
}

long rankingKey(const RankingRow& r, int goalKind) {
    switch (goalKind) {
        case 0:
        case 2: return r.power;
        case 1: return r.cities;
        case 3: return r.gold;
        default: return 0;
    }
}

}  // namespace

const GameEndFlags& gameEndFlags() { return gEnd.flags; }

void checkGameEnd() {
    noteTurnCall("checkGameEnd");
    // On a network machine whose own human sides are all out while others still play, the function
    // returns before touching the flags, so those of the previous call stand.
    bool ownPlaying = false, othersPlaying = false;
    int inPlayCount = 0, humansInPlay = 0, humansPresent = 0;
    for (int s = 0; s < kSides; ++s) {
        if (!g.Side[s].present) continue;
        if (human(s)) ++humansPresent;
        if (!g.Side[s].playing) continue;
        ++inPlayCount;
        if (!human(s)) continue;
        ++humansInPlay;
        (g.Side[s].netPlayer == ownPlayer() ? ownPlaying : othersPlaying) = true;
    }
    // The game goes on for the others.
    if (playerCount() > 1 && !ownPlaying && othersPlaying) return;

    GameEndFlags& f = gEnd.flags;
    f.severalInPlay = inPlayCount > 1;
    // False only when human sides are present and none still plays. A game without a human side
    // counts as true, and so gets the victory labels unless the limit was reached.
    f.humansInPlay = !(humansPresent > 0 && humansInPlay == 0);
    f.limitReached = TurnOrder::checkLimit() != kNoLimitReached;

    const int current = gTurnOrder.currentSide;
    // During a computer side's turn the end waits while a human still plays, unless the limit is
    // reached. The flags above have been refreshed by then, though the game is not over.
    if (valid(current) && !human(current) && humansInPlay > 0 && !f.limitReached) return;

    g.surrenderAccepted = 0;
    g.gameOver = 1;
    // Cleared for this new end, since writeFinalStatistics below refuses to write while it is set.
    gEnd.statisticsWritten = false;
    xLog(0, "the game is over\n");
    presenter().stopMusic();
    onGameEnd();
    presenter().playMusic(kGameEndMusic, 0, 1);
    presenter().openGameOverScreen();
    if (emailGame() && f.limitReached) {
        writeFinalStatistics(rankSides());
        const std::string title = text(kStatisticsNoticeText, 0);
        const std::string name = text(kStatisticsFileText, 0);
        presenter().openNoticeScreen(title.c_str(), name.c_str());
    }
}

GameOverLabels gameOverLabels() {
    const GameEndFlags& f = gEnd.flags;
    GameOverLabels l;
    if (f.limitReached) {
        l.first = text(kLimitText, 0);
        if (g.gameLimitKind == kTimeLimitKind) {
            l.second = limitLine(0);
        } else {
            const int turn = currentTurn();
            // The turn under way is not counted: at turn 2 one turn has been played, and variant
            // 2, for a single turn, is chosen.
            l.second = formatTextNumber(text(kLimitText, turn == 2 ? 2 : 3).c_str(), turn - 1);
        }
    } else if (f.humansInPlay) {
        l.first = text(kVictoryText, 0);
        l.second = text(kVictoryText, f.severalInPlay ? 1 : 2);
    } else {
        l.first = text(kDefeatText, 0);
        l.second = text(kDefeatText, 1);
    }
    return l;
}

void orderRanking(std::vector<RankingRow>& rows, int goalKind) {
    const bool keyed = goalKind >= 0 && goalKind <= 3;
    if (keyed)
        std::stable_sort(rows.begin(), rows.end(), [goalKind](const RankingRow& a, const RankingRow& b) {
            // Strictly greater, as the sort requires: equal keys compare false both ways and keep
            // the order they came in.
            return rankingKey(a, goalKind) > rankingKey(b, goalKind);
        });
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool tie = keyed && i > 0 && rankingKey(rows[i], goalKind) == rankingKey(rows[i - 1], goalKind);
        // Keys 9, 7, 7, 5 give places 1, 2, 0, 4: a tie shows no number but still uses one up.
        rows[i].place = tie ? 0 : int(i + 1);
    }
}

std::vector<RankingRow> rankSides() {
    // Both recounts must come before the loop, which reads their results from gTally; gold comes
    // straight from the side.
    countCitiesPerSide();
    computeSidePower();
    std::vector<RankingRow> rows;
    for (int s = 0; s < kSides; ++s) {
        if (!inPlay(s)) continue;
        RankingRow r;
        r.side = s;
        r.power = gTally.power[s];
        r.cities = gTally.cities[s];
        r.gold = g.Side[s].gold;
        rows.push_back(r);
    }
    orderRanking(rows, g.scenarioKind);
    return rows;
}

// The tests run in order of precedence: a network game leaves for the menu even at a limit or in a
// campaign, and a limit outranks the campaign page.
void closeGameOver() {
    const GameEndFlags& f = gEnd.flags;
    if (playerCount() > 1) {
        sendAllPlayersReady();
        sendEnterMainMenu();
        return;
    }
    if (f.limitReached) {
        sendEnterMainMenu();
        return;
    }
    const bool campaign = gSaveHeader.gameType == kGameCampaign;
    if (campaign) {
        openCampaignPage(f.humansInPlay ? kCampaignWon : kCampaignLost);
        return;
    }
    // The map stays open to be looked at; no side plays any more.
    TurnOrder::setLocked(1);
    // After a victory nothing is asked, and the map simply stays open with the turn order locked.
    if (!f.humansInPlay) presenter().askAbandonGame();
}

std::vector<std::string> finalStatisticsLines(const std::vector<RankingRow>& rows) {
    std::vector<std::string> lines;
    for (int v = 0; v < 3; ++v) lines.push_back(cut(text(kStatisticsHeadText, v)));
    lines.emplace_back();
    const EmailGameRecord& mail = g.EmailGame;
    for (const RankingRow& r : rows) {
        // A side with an empty address is left out of this list but still gets its ranking row
        // below.
        if (!valid(r.side) || !mail.address[r.side][0]) continue;
        const std::string player = rec::nameOf(mail.playerName[r.side]);
        const std::string address = rec::nameOf(mail.address[r.side]);
        lines.push_back(
            cut(formatTextFields(text(kStatisticsHeadText, 3).c_str(), {TextField(player), TextField(address)})));
    }
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(cut(limitLine(g.gameLimitValue)));
    lines.emplace_back();
    for (const RankingRow& r : rows) {
        if (!valid(r.side)) continue;
        const std::string side = rec::nameOf(g.Side[r.side].name);
        const std::string player = human(r.side) ? rec::nameOf(mail.playerName[r.side]) : text(kComputerPlayerText, 0);
        std::string line;
        // Place 0 marks a tie, so such a row uses variant 1, which takes no place field.
        if (r.place > 0)
            line = formatTextFields(text(kStatisticsRowText, 0).c_str(),
                                    {TextField(r.place), TextField(side), TextField(player), TextField(r.power),
                                     TextField(r.cities), TextField(r.gold)});
        else
            line = formatTextFields(
                text(kStatisticsRowText, 1).c_str(),
                {TextField(side), TextField(player), TextField(r.power), TextField(r.cities), TextField(r.gold)});
        lines.push_back(cut(line));
    }
    lines.emplace_back();
    return lines;
}

bool writeFinalStatistics(const std::vector<RankingRow>& rows) {
    if (gEnd.statisticsWritten) return false;
    const std::string name = text(kStatisticsFileText, 0);
    if (!isPlainName(name.c_str())) return false;
    rec::RecordWriter w;
    for (const std::string& line : finalStatisticsLines(rows)) {
        w.out().bytes(line.data(), line.size());
        w.out().bytes("\r\n", 2);
    }
    if (!w.save(name.c_str(), 0)) return false;
    // Set only after a successful save, so a failed one can be tried again.
    gEnd.statisticsWritten = true;
    return true;
}

void msgSideController(int side, int humanFlag) {
    if (!valid(side)) return;
    g.Side[side].control = humanFlag ? kControlHuman : int16_t(kComputerControl);
    // Bounded by kCities as well, so a larger g.nCity does not carry the loop beyond it.
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].owner == side) g.City[c].extra218[kCityHumanOwnerByte] = uint8_t(humanFlag ? 1 : 0);
}

// Also clears statisticsWritten, so the next game's file can be written.
void resetGameEnd() { gEnd = GameEndState{}; }
