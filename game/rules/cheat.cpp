#include "game/rules/cheat.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/platform/files.h"
#include "game/rules/city_actions.h"
#include "game/rules/effects.h"
#include "game/rules/stack_selection.h"
#include "game/rules/treasury_messages.h"
#include "game/state/data_dir.h"
#include "game/state/effect.h"
#include "game/state/record_io.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/hero_points.h"
#include "game/state/machine_context.h"
#include "game/state/spell.h"
#include "game/state/stack_selection_record.h"

namespace {

constexpr int kCheatGold = 10000;
constexpr int kHeroPointGift = 1000;
constexpr int kManaStep = 20, kManaCeiling = 250;
constexpr int kAllMoves = 99;
constexpr int kBruteStrength = 9, kBruteHits = 4, kBruteMoves = 50;
constexpr int kMelodySituation = 9;
constexpr size_t kRunesLength = 11, kRunesNameAt = 12;

bool armyOf(int a, int side) {
    const ArmyRecord& r = g.Army[a];
    return r.inUse() && r.owner() == side;
}

template <class F>
void forEachArmy(int side, F f) {
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
        if (armyOf(a, side)) f(g.Army[a], a);
}

// The side's selected stack, taken again (its moves and members as they
// now are).
void reselect(int side) {
    const int leader = gStackSelection[side].leader;
    if (leader > 0 && leader < kArmySlots && armyOf(leader, side)) selectStack(side, leader, true, false, false, false);
}

void statusPanelChanged(int side) {
    reselect(side);
    presenter().redrawStatusPanel(true);
}

void coins(int s, const char*) { msgAddGold(s, kCheatGold); }

// Every hero of the side at its strongest: strength 9 and more, four hits
// (five and more stay), 50 moves, its first ability at the bonus limit.
void brute(int s, const char*) {
    forEachArmy(s, [](ArmyRecord& a, int) {
        if (!a.isHero()) return;
        a.setStrength(std::max(a.strength(), kBruteStrength));
        if (a.hits() < kBruteHits) a.setHits(kBruteHits);
        a.setBaseMoves(std::max(a.baseMoves(), kBruteMoves));
        a.setMovesLeft(std::max(a.movesLeft(), kBruteMoves));
        const int hero = a.heroIndex();
        if (hero >= 0 && hero < kHeroes) {
            int16_t& first = g.Hero[hero].effect[0].operand1;
            first = std::max(first, g.bonusLimit);
        }
    });
    statusPanelChanged(s);
}

void melody(int, const char*) { presenter().playMusic(kMelodySituation, 0, 1); }

void redSky(int, const char*) {
    g.Options.byte[2] = uint8_t(g.Options.byte[2] & ~0x20);
    presenter().invalidateMainMap();
    presenter().refreshStrategicMap();
}

void liftFog(int, const char*) {
    g.Options.byte[2] = uint8_t(g.Options.byte[2] & ~0x10);
    presenter().loadStrategicPicture(false);
    presenter().refreshStrategicMap();
}

void heroPoints(int s, const char*) {
    forEachArmy(s, [](ArmyRecord& a, int id) {
        if (a.isHero()) addHeroPoints(id, kHeroPointGift);
    });
}

void mana(int s, const char*) {
    SideRecord& side = g.Side[s];
    for (int16_t* figure : {&side.manaMax, &side.mana, &side.manaBase})
        *figure = int16_t(std::min<int>(*figure + kManaStep, kManaCeiling));
    statusPanelChanged(s);
}

void hop(int s, const char*) {
    forEachArmy(s, [](ArmyRecord& a, int) { a.setMovesLeft(kAllMoves); });
    statusPanelChanged(s);
}

void medal(int s, const char*) {
    forEachArmy(s, [](ArmyRecord& a, int) {
        if (!a.isHero()) a.setBonus(a.bonus() < 3 ? a.bonus() + 1 : 4);
    });
    statusPanelChanged(s);
}

void quickBuild(int s, const char*) {
    for (int t = 0; t < kArmyTypesPerSide; ++t) {
        ArmyTypeRecord& type = g.ArmyType[s * kArmyTypesPerSide + t];
        if (type.shortName[0]) type.buildTime = 1;
    }
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].owner == s && g.City[c].countdown > 1) g.City[c].countdown = 1;
}

void freeArmies(int s, const char*) {
    for (int t = 0; t < kArmyTypesPerSide; ++t) g.ArmyType[s * kArmyTypesPerSide + t].price = 0;
    forEachArmy(s, [](ArmyRecord& a, int) { a.setUpkeep(0); });
}

void searchSites(int, const char*) {
    for (int i = 0; i < g.nSite && i < kSites; ++i)
        if (g.Site[i].state == 0) msgSearchSite(i, kNoSide);
}

// The spell file whose record's name is `name`, in SPELL; its file name
// (without ".SPL"), never a path taken from the text.
std::string spellFileNamed(const char* name) {
    const char* folder = resolveGamePath(kFolderSpell, "*.SPL");
    if (!folder) return "";
    for (const plat::DirEntry& e : plat::findFiles(std::string(folder) + "*.SPL")) {
        if (e.isDir || e.name.size() <= 4) continue;
        const std::string base = e.name.substr(0, e.name.size() - 4);
        SpellRecord spell{};
        if (!isPlainName(base.c_str()) || base.size() >= sizeof(EffectRecord::name)) continue;
        if (readSpellFile(base.c_str(), &spell) != 1 || !rec::nameTerminated(spell.name)) continue;
        if (strcasecmp(spell.name, name) == 0) return base;
    }
    return "";
}

void runes(int s, const char* line) {
    const int leader = gStackSelection[s].leader;
    if (leader <= 0 || leader >= kArmySlots || !armyOf(leader, s)) return;
    if (std::strlen(line) <= kRunesNameAt) return;
    const std::string file = spellFileNamed(line + kRunesNameAt);
    if (file.empty()) return;
    EffectRecord learn{};
    learn.opcode = kEffectSpell;
    rec::setName(learn.name, file.c_str());
    applyEffectToArmy(leader, learn);
}

struct Phrase {
    const char* text;
    size_t compared;  // 0: the whole line
    void (*act)(int side, const char* line);
};

const Phrase kPhrases[] = {
    {"Coins in my big sack", 0, coins},
    {"Name me Brute", 0, brute},
    {"By the red sky", 0, redSky},
    {"Lift the dark fog", 0, liftFog},
    {"None shall pass today", 0, heroPoints},
    {"Oapi xk jro yros", 0, mana},
    {"Hop frog hop", 0, hop},
    {"Silver Medal", 0, medal},
    {"Tra la la", 0, quickBuild},
    {"Gold gold gold", 0, freeArmies},
    {"Hum the melody", 0, melody},
    {"Study Runes", kRunesLength, runes},
    {"Fire moth rise", 0, searchSites},
};

}  // namespace

int cheatSide() {
    if (playerCount() >= 2 || (g.Options.byte[3] & 0x01)) return -1;
    int side = -1, count = 0;
    for (int s = 0; s < kSides; ++s) {
        const SideRecord& r = g.Side[s];
        if (r.present && r.playing && r.control == kControlHuman) {
            side = s;
            ++count;
        }
    }
    return count == 1 ? side : -1;
}

bool handleCheatPhrase(char* line) {
    if (!line || !*line) return false;
    const int side = cheatSide();
    if (side < 0) return false;
    for (const Phrase& p : kPhrases) {
        const bool match = p.compared ? strncasecmp(line, p.text, p.compared) == 0 : strcasecmp(line, p.text) == 0;
        if (!match) continue;
        p.act(side, line);
        line[0] = 0;
        return true;
    }
    return false;
}
