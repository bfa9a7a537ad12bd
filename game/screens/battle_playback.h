// The battle display's reading of a fought battle: which event code is shown
// next, what it does to the units on screen, its animation and sound cue.
// Kept apart from the drawing so that a script can be played through in a
// test.
//
// Contract: `BattlePlayback` copies the result's event codes (at most 1,024;
// without an outcome code among them the result's outcome ends the script)
// and works on the copy, never on the rules' records. Each `next` chooses
// and plays one step; a run of single hits before a multiple strike is shown
// as the strike, a fall after a halving at 1 is shown as the halving's
// death, codes above 29 are passed over. Unit values start from the shown
// strength and hits of the record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BattleRecord;
struct BattleResult;

enum class PlaybackWhat { None, Enter, Hit, Halve, Death, Result };

struct PlaybackStep {
    PlaybackWhat what = PlaybackWhat::None;
    int code = -1;       // the code shown (after rewriting), -1 none left
    int position = -1;   // where in the script it stands
    int column = -1;     // 0 the attackers, 1 the defenders
    int unit = -1;       // the unit's index within its side
    int animation = -1;  // kind, -1 none
    int cue = -1;        // sound cue, -1 none
    int secondCue = -1;  // a second cue after the first (-1 none)
    bool won = false;    // a result: the attackers won
};

class BattlePlayback {
public:
    void start(const BattleRecord& record, const BattleResult& result);
    PlaybackStep next();
    bool finished() const { return finished_; }

    int position() const { return position_; }
    // The current unit of a column and the values shown for any unit.
    int current(int column) const { return column == 0 ? attacker_ : defender_; }
    int count(int column) const { return column == 0 ? attackers_ : defenders_; }
    int hits(int column, int unit) const;
    int strength(int column, int unit) const;
    const std::vector<uint8_t>& script() const { return script_; }

private:
    int& unitHits(int column);
    int& unitStrength(int column);
    bool beyond(int p) const { return p >= int(script_.size()); }
    PlaybackStep play(int code);

    std::vector<uint8_t> script_;
    std::vector<int> hits_[2], strength_[2];
    int attackers_ = 0, defenders_ = 0;
    int attacker_ = 0, defender_ = 0;
    int position_ = 0;
    bool finished_ = false;
};

// The labels of one penalty the opponent's stack puts on a side (chaos
// against leadership, fear against morale, siege against fortify): P the
// opponent's value, B the side's own, L the rules' limit (-10..0). `main`
// goes into the penalty's label, `paired` into the label beside it.
// `chaosLabel`: the attackers' chaos label, which also shows a penalty
// below the limit.
struct PenaltyLabels {
    std::string main, paired;
};
PenaltyLabels penaltyLabels(int penalty, int own, int limit, bool chaosLabel);
// "+%d" of a positive bonus, else "-" (`emptyWhenNone`: "" for 0, "%d" when negative).
std::string bonusLabel(int value, bool emptyWhenNone);
