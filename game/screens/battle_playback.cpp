/*
 * Turns a fought battle's event codes into single display steps and tracks the strength and hits
 * shown for the units. A caller runs start once per battle, which copies the codes and starting
 * values, then calls next until finished. next decides which code to show, merging or skipping
 * some and rewriting its copy of the script as it goes; play then applies the chosen code to the
 * current units and moves the position on. Two indexes, one per side, name the unit now fighting
 * and advance when it dies. The label helpers at the end are independent of the playback.
 */
#include "game/screens/battle_playback.h"

#include <algorithm>

#include "game/rules/battle.h"

namespace {

struct CodeLook {
    PlaybackWhat what;
    int column;     // 0 attacker's unit, 1 defender's, -1 none
    int animation;
    int cue;
    int amount;     // hits lost
};

// What each code of the script does on screen.
CodeLook lookOf(int code) {
    // The column is the unit the code acts on, not the one that strikes. Deaths and halvings carry
    // an amount of 0 because play works out their effect itself.
    switch (code) {
        case 0: return {PlaybackWhat::Hit, 1, 0, 1, 1};
        case 1: return {PlaybackWhat::Hit, 0, 0, 2, 1};
        case 2: return {PlaybackWhat::Enter, 0, -1, -1, 0};
        case 3: return {PlaybackWhat::Enter, 1, -1, -1, 0};
        case 4: return {PlaybackWhat::Death, 0, 1, 3, 0};
        case 9: return {PlaybackWhat::Death, 0, 2, 15, 0};
        case 11: return {PlaybackWhat::Death, 0, 3, 16, 0};
        case 15: return {PlaybackWhat::Death, 0, 5, 27, 0};
        case 17: return {PlaybackWhat::Death, 0, 6, 31, 0};
        case 21: return {PlaybackWhat::Death, 0, 4, 29, 0};
        case 29: return {PlaybackWhat::Death, 0, 8, 26, 0};
        case 5: return {PlaybackWhat::Death, 1, 1, 4, 0};
        case 8: return {PlaybackWhat::Death, 1, 2, 17, 0};
        case 10: return {PlaybackWhat::Death, 1, 3, 18, 0};
        case 12: return {PlaybackWhat::Death, 1, 5, 22, 0};
        case 14: return {PlaybackWhat::Death, 1, 6, 32, 0};
        case 20: return {PlaybackWhat::Death, 1, 4, 24, 0};
        case 28: return {PlaybackWhat::Death, 1, 8, 21, 0};
        case 13: return {PlaybackWhat::Halve, 1, 12, 21, 0};
        case 16: return {PlaybackWhat::Halve, 0, 12, 26, 0};
        case 18: return {PlaybackWhat::Halve, 0, 10, 28, 0};
        case 19: return {PlaybackWhat::Halve, 1, 10, 1, 0};
        // The codes carry the size of the strike: 22 takes 2 hits, 23 takes 3 and 24 takes 4. For
        // the other column 25 to 27 do the same.
        case 22: case 23: case 24: return {PlaybackWhat::Hit, 1, 0, 1, code - 20};
        case 25: case 26: case 27: return {PlaybackWhat::Hit, 0, 0, 2, code - 23};
        // Codes without a look use up a step but touch no unit.
        default: return {PlaybackWhat::None, -1, -1, -1, 0};
    }
}

}  // namespace

void BattlePlayback::start(const BattleRecord& record, const BattleResult& result) {
    *this = BattlePlayback{};
    // The clamps keep the reads below within each side's part of the unit array.
    attackers_ = std::clamp<int>(record.attackerCount, 0, kBattleAttackers);
    defenders_ = std::clamp<int>(record.defenderCount, 0, kBattleDefenders);
    for (int i = 0; i < attackers_; ++i) {
        hits_[0].push_back(record.unit[i].shownHits);
        strength_[0].push_back(record.unit[i].shownStrength);
    }
    for (int i = 0; i < defenders_; ++i) {
        // The defenders begin at kBattleAttackers however few attackers there are.
        hits_[1].push_back(record.unit[kBattleAttackers + i].shownHits);
        strength_[1].push_back(record.unit[kBattleAttackers + i].shownStrength);
    }
    for (int i = 0; i < kBattleEvents; ++i) {
        const uint8_t code = result.events[i];
        script_.push_back(code);
        // Copying stops at the first outcome, so that code is the script's last and anything after
        // it is dropped.
        if (code == kEvAttackersWin || code == kEvDefendersWin) return;
    }
    // No outcome among the written codes: the result's own ends the script.
    script_.back() = result.outcome == 1 ? kEvAttackersWin : kEvDefendersWin;
}

int BattlePlayback::hits(int column, int unit) const {
    const auto& v = hits_[column ? 1 : 0];
    // An index outside the side reads as 0, so a caller may ask for a unit that is not there.
    return unit >= 0 && unit < int(v.size()) ? v[size_t(unit)] : 0;
}

int BattlePlayback::strength(int column, int unit) const {
    const auto& v = strength_[column ? 1 : 0];
    return unit >= 0 && unit < int(v.size()) ? v[size_t(unit)] : 0;
}

int& BattlePlayback::unitHits(int column) {
    // Once a side's last unit has died, current stands past the end. Callers then get this spare,
    // set back to 0 on each call, so what they write to it is lost and reads stay 0. The column
    // must be 0 or 1 here; it is not normalised as in hits.
    static int none = 0;
    auto& v = hits_[column];
    const int i = current(column);
    none = 0;
    return i < int(v.size()) ? v[size_t(i)] : none;
}

int& BattlePlayback::unitStrength(int column) {
    static int none = 0;
    auto& v = strength_[column];
    const int i = current(column);
    none = 0;
    return i < int(v.size()) ? v[size_t(i)] : none;
}

// Loops over codes that are not shown until one is played. With nothing left it returns a default
// step, whose code is -1.
PlaybackStep BattlePlayback::next() {
    PlaybackStep none;
    auto& s = script_;
    while (!finished_ && !beyond(position_)) {
        int p = position_;
        const int code = s[size_t(p)];
        // Looks past a run of equal single hits before the skipping rules see them, because a
        // multiple strike behind the run replaces it. Hit, hit, 23 on a defender plays just 23,
        // taking 3 hits. If no strike follows, the hits are played singly below.
        if (code == kEvDefenderHit || code == kEvAttackerHit) {
            const bool def = code == kEvDefenderHit;
            int q = p;
            while (!beyond(q) && s[size_t(q)] == code) ++q;
            if (!beyond(q)) {
                const int multiple = def ? kEvAttackerMultiple : kEvDefenderMultiple;
                const int falls = def ? kEvDefenderFalls : kEvAttackerFalls;
                const int first = def ? 22 : 25;
                if (s[size_t(q)] == multiple && !beyond(q + 1) && s[size_t(q + 1)] == falls) {
                    // The fall is overwritten with the strike and the position set on it, so
                    // strike and fall are one step and the unit does not die twice. The script
                    // then holds the code shown at the step's position.
                    s[size_t(q + 1)] = uint8_t(multiple);
                    position_ = q + 1;
                    return play(multiple);
                }
                if (s[size_t(q)] >= first && s[size_t(q)] <= first + 2) {
                    position_ = q;
                    return play(s[size_t(q)]);
                }
            }
        }
        // A single hit on a unit with 1 hit or less is passed over, leaving it standing until a
        // later code. A unit with 2 hits and two single hits shows the first and skips the second.
        // Multiple strikes reached here without the pattern above are skipped too.
        if (code == kEvAttackerMultiple || code == kEvDefenderMultiple ||
            (code == kEvDefenderHit && unitHits(1) <= 1) || (code == kEvAttackerHit && unitHits(0) <= 1) ||
            code > 29) {
            ++position_;
            continue;
        }
        // Halving 1 would leave 0 on a unit still standing, so the strike is played as the death
        // instead. It takes over the next place in the script, and the code there is not shown
        // separately.
        if (code == kEvAttackerLightning && unitHits(1) <= 1 && !beyond(p + 1)) {
            s[size_t(p + 1)] = uint8_t(code);
            position_ = p + 1;
            return play(code);
        }
        if (code == kEvDefenderLightning && unitHits(0) <= 1 && !beyond(p + 1)) {
            s[size_t(p + 1)] = uint8_t(code);
            position_ = p + 1;
            return play(code);
        }
        // Acid works on strength where lightning works on hits; at strength 1 or less it becomes
        // the death 28, or 29 for the attackers' unit.
        if (code == kEvAttackerAcid && unitStrength(1) <= 1 && !beyond(p + 1)) {
            s[size_t(p + 1)] = 28;
            position_ = p + 1;
            return play(28);
        }
        if (code == kEvDefenderAcid && unitStrength(0) <= 1 && !beyond(p + 1)) {
            s[size_t(p + 1)] = 29;
            position_ = p + 1;
            return play(29);
        }
        // A lightning strike that leaves the unit standing halves its hits.
        if (code == kEvAttackerLightning) return play(19);
        if (code == kEvDefenderLightning) return play(18);
        return play(code);
    }
    return none;
}

PlaybackStep BattlePlayback::play(int code) {
    PlaybackStep step;
    step.code = code;
    step.position = position_;
    ++position_;
    if (code == kEvAttackersWin || code == kEvDefendersWin) {
        step.what = PlaybackWhat::Result;
        step.won = code == kEvAttackersWin;
        finished_ = true;
        return step;
    }
    const CodeLook look = lookOf(code);
    step.what = look.what;
    step.column = look.column;
    step.animation = look.animation;
    step.cue = look.cue;
    if (code == 19) step.secondCue = 23;
    // Has to come before the unit lookup: current(-1) would name the defenders' unit.
    if (look.column < 0) return step;
    // Taken before the death case advances the index, so the step names the unit that fell.
    step.unit = current(look.column);
    switch (look.what) {
        case PlaybackWhat::Hit: unitHits(look.column) = std::max(0, unitHits(look.column) - look.amount); break;
        case PlaybackWhat::Halve:
            // Codes 13 and 16 halve strength, 18 and 19 halve hits. The division rounds down, so 5
            // becomes 2.
            if (code == 13 || code == 16) unitStrength(look.column) /= 2;
            else unitHits(look.column) /= 2;
            break;
        case PlaybackWhat::Death:
            unitHits(look.column) = 0;
            if (look.column == 0) ++attacker_;
            else ++defender_;
            break;
        default: break;
    }
    return step;
}

PenaltyLabels penaltyLabels(int p, int b, int limit, bool chaosLabel) {
    PenaltyLabels out;
    const int cap = -limit;
    auto minus = [](int v) { return "-" + std::to_string(v); };
    if (p > cap) {
        if (p - b > cap) {
            // With a limit of -5, an opponent's 9 against an own 2 leaves 7, past the cap of 5.
            // The main label then shows -7, the own 2 plus the cap, and the paired one the full
            // (-9). An opponent's 6 leaves 4, within the cap, and shows -6 alone.
            out.main = minus(b - limit);
            out.paired = "(-" + std::to_string(p) + ")";
        } else {
            out.main = minus(p);
        }
    } else if (p == cap) {
        out.main = minus(p);
    } else {
        out.main = chaosLabel && p > 0 ? minus(p) : "-";
    }
    return out;
}

std::string bonusLabel(int value, bool emptyWhenNone) {
    if (value > 0) return "+" + std::to_string(value);
    // Without emptyWhenNone a negative value is also shown as a bare dash, its size lost.
    if (!emptyWhenNone) return "-";
    return value < 0 ? std::to_string(value) : "";
}
