/*
 * Recognises set phrases in a typed message line and carries out the game change tied to each.
 * handleCheatPhrase first asks cheatSide for the one human side allowed to use them, then walks
 * the phrase table and calls the matching action with that side and the line. The actions edit g
 * directly or go through the game's own msg functions. Those that alter armies or mana mostly
 * finish by selecting the stack again and redrawing the status panel, since both hold figures
 * taken earlier.
 */
#include "game/rules/cheat.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/platform/files.h"
#include "game/rules/battle.h"
#include "game/rules/city_actions.h"
#include "game/rules/city_bytes.h"
#include "game/rules/city_levels.h"
#include "game/rules/effects.h"
#include "game/rules/path.h"
#include "game/rules/stack_selection.h"
#include "game/rules/treasury_messages.h"
#include "game/state/army_table.h"
#include "game/state/data_dir.h"
#include "game/state/effect.h"
#include "game/state/record_io.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/hero_points.h"
#include "game/state/machine_context.h"
#include "game/state/side_sets.h"
#include "game/state/spell.h"
#include "game/state/stack_selection_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kCheatGold = 10000;
constexpr int kHeroPointGift = 1000;
constexpr int kManaStep = 20, kManaCeiling = 250;
constexpr int kAllMoves = 99;
constexpr int kBruteStrength = 9, kBruteHits = 4, kBruteMoves = 50;
constexpr int kMelodySituation = 9;
// "Study Runes" is 11 characters long; the spell's name starts at 12, after one separating
// character.
constexpr size_t kRunesLength = 11, kRunesNameAt = 12;
constexpr int kFirstFurtherType = 8;           // the types after the eight regular ones
constexpr int kArcheryOpcode = 30, kArcheryFactor = 10, kArcheryTop = 98, kArcheryFull = 100;
constexpr int kTopCityLevel = 3;
constexpr int kStrategicMainMode = 22;  // the main screen's markers: cities in their owners' colours
constexpr int kGiftManaAmount = 2;
constexpr const char* kEggFile = "DATA\\EGG.DAT";

bool armyOf(int a, int side) {
    const ArmyRecord& r = g.Army[a];
    return r.inUse() && r.owner() == side;
}

template <class F>
void forEachArmy(int side, F f) {
    // Army 0 is never visited. The upper bound is read again on each step, so f may change the
    // table.
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
        if (armyOf(a, side)) f(g.Army[a], a);
}

// The side's selected stack, taken again (its moves and members as they
// now are).
void reselect(int side) {
    const int leader = gStackSelection[side].leader;
    // Does nothing if the leader is gone or has changed hands.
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
            // Raises the first effect's amount without looking at what kind of effect it is; a
            // higher amount stays.
            first = std::max(first, g.bonusLimit);
        }
    });
    statusPanelChanged(s);
}

void melody(int, const char*) { presenter().playMusic(kMelodySituation, 0, 1); }

void redSky(int, const char*) {
    // Clears one option bit and keeps the rest: 0x30 becomes 0x10. The maps are redrawn because
    // they were painted under the old setting.
    g.Options.byte[2] = uint8_t(g.Options.byte[2] & ~0x20);
    presenter().invalidateMainMap();
    presenter().refreshStrategicMap();
}

void liftFog(int, const char*) {
    g.Options.byte[2] = uint8_t(g.Options.byte[2] & ~0x10);
    // Unlike the red sky phrase, this one loads the strategic picture again before the refresh.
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
    // All three figures rise by 20 up to the same ceiling, so 240 becomes 250.
    for (int16_t* figure : {&side.manaMax, &side.mana, &side.manaBase})
        *figure = int16_t(std::min<int>(*figure + kManaStep, kManaCeiling));
    statusPanelChanged(s);
}

void hop(int s, const char*) {
    // Sets the moves left alone; the allowance keeps its value.
    forEachArmy(s, [](ArmyRecord& a, int) { a.setMovesLeft(kAllMoves); });
    statusPanelChanged(s);
}

void medal(int s, const char*) {
    forEachArmy(s, [](ArmyRecord& a, int) {
        // Steps up one at a time, 0 to 1 and 3 to 4, and stays at 4. Heroes are left out.
        if (!a.isHero()) a.setBonus(a.bonus() < 3 ? a.bonus() + 1 : 4);
    });
    statusPanelChanged(s);
}

void quickBuild(int s, const char*) {
    for (int t = 0; t < kArmyTypesPerSide; ++t) {
        ArmyTypeRecord& type = g.ArmyType[s * kArmyTypesPerSide + t];
        // An empty short name marks an unused type slot.
        if (type.shortName[0]) type.buildTime = 1;
    }
    // New build times don't reach production already under way, so longer countdowns are cut to 1
    // as well. A countdown of 0 is left alone.
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].owner == s && g.City[c].countdown > 1) g.City[c].countdown = 1;
}

void freeArmies(int s, const char*) {
    for (int t = 0; t < kArmyTypesPerSide; ++t) g.ArmyType[s * kArmyTypesPerSide + t].price = 0;
    // Armies carry their own upkeep, so it is cleared on each one, heroes included.
    forEachArmy(s, [](ArmyRecord& a, int) { a.setUpkeep(0); });
}

void searchSites(int, const char*) {
    for (int i = 0; i < g.nSite && i < kSites; ++i)
        if (g.Site[i].state == 0) msgSearchSite(i, kNoSide);
}

ArmyTypeRecord* typeOf(int side, int slot) {
    // The type table holds the sides' blocks one after another, so slot 3 of side 2 is at twice
    // the block length plus 3.
    ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
    return t.shortName[0] ? &t : nullptr;
}

// An army takes a type's figures: strength, move allowance, hits and view.
void takeTypeValues(ArmyRecord& a, const ArmyTypeRecord& t) {
    // Type figures are forced into the ranges used here for an army, so a type with 0 hits still
    // gives 1. The moves left are not touched.
    a.setStrength(std::clamp<int>(t.strength, 1, 9));
    a.setBaseMoves(std::clamp<int>(t.moves, 1, kAllMoves));
    a.setHits(std::clamp<int>(t.hits, 1, 7));
    a.setView(std::clamp<int>(t.view, 1, 7));
}

// Every other side's cities become the side's, held by its player and with
// nothing in production or on the way; every army of another side leaves.
void sleepy(int s, const char*) {
    const int cities = std::min<int>(g.nCity, kCities);
    for (int c = 0; c < cities; ++c) {
        CityRecord& city = g.City[c];
        if (city.owner == s) continue;
        // Ownership changes first, so the production and vector calls below already find the city
        // in the side's hands.
        setCityOwner(c, s);
        city.extra218[kCityHumanOwnerByte] = 1;
        city.extra218[kCityArrangeByte] = 0;
        city.extra218[kCityNoMoveByte] = 0;
        msgSetCityProduction(c, -1);
        msgSetCityVector(c, -1);
        // Cities that send their armies to this one are also stopped, those the side held before
        // included.
        for (int k = 0; k < cities; ++k)
            if (g.City[k].destination == c) msgSetCityVector(k, -1);
    }
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
        if (g.Army[a].inUse() && g.Army[a].owner() != s) deleteArmy(a, true);
    // The ownership map and the stored paths date from before the cities and armies changed, so
    // they are renewed before the maps are drawn.
    rebuildMapOwnership();
    clearPathRecords();
    presenter().invalidateMainMap();
    presenter().redrawStrategicMap(kStrategicMainMode, -1);
}

// Every army of the side but its heroes becomes the strongest of its
// further types (a later one winning ties).
void wyvern(int s, const char*) {
    int best = -1;
    for (int slot = kFirstFurtherType; slot < kArmyTypesPerSide; ++slot) {
        const ArmyTypeRecord* t = typeOf(s, slot);
        // Strengths 6, 8 and 8 pick the last slot, as an equal strength replaces the earlier
        // choice.
        if (t && (best < 0 || t->strength >= typeOf(s, best)->strength)) best = slot;
    }
    // A side without further types keeps its armies as they are.
    if (best < 0) return;
    const ArmyTypeRecord& type = *typeOf(s, best);
    forEachArmy(s, [&](ArmyRecord& a, int) {
        if (a.isHero()) return;
        a.setType(best);
        a.special = uint8_t(a.special & ~2u);  // the type is the side's, not a summoned one's
        takeTypeValues(a, type);
    });
    statusPanelChanged(s);
}

void rebuildAll(int s, const char*) {
    for (int c = 0; c < std::min<int>(g.nCity, kCities); ++c) {
        const CityRecord& city = g.City[c];
        // Status serves as the level: 1 and 2 are raised, while 0 is skipped.
        if (city.owner == s && city.status != 0 && city.status < kTopCityLevel) msgRebuildCity(c, kTopCityLevel, 0);
    }
}

// The side's types' opcode-30 ability amounts tenfold; above 98 is full.
void archery(int s, const char*) {
    for (int slot = 0; slot < kArmyTypesPerSide; ++slot) {
        ArmyTypeRecord* t = typeOf(s, slot);
        if (!t || t->ability.opcode != kArcheryOpcode) continue;
        // An amount of 5 becomes 50, while 10 reaches 100 and counts as full. Negative amounts
        // stop at the lowest 16-bit value.
        const int v = t->ability.operand1 * kArcheryFactor;
        t->ability.operand1 = int16_t(v > kArcheryTop ? kArcheryFull : std::max(v, -32768));
    }
}

// Every city without a mana source gets one of amount 2, of the kind the
// side draws on when it had no kind.
void manaSources(int s, const char*) {
    // A side without a kind of its own falls back to kind 1.
    const uint8_t kind = uint8_t(std::clamp<int>(g.Side[s].manaValue, 1, 3));
    for (int c = 0; c < std::min<int>(g.nCity, kCities); ++c) {
        CityRecord& city = g.City[c];
        // A source needs both a kind and an amount. A city with a kind but no amount keeps its
        // kind and gets the 2. Ownership doesn't matter.
        if (city.incomeValue != 0 && city.extra169 != 0) continue;
        if (city.incomeValue == 0) city.incomeValue = kind;
        city.extra169 = kGiftManaAmount;
    }
}

// The egg type of DATA\EGG.DAT in every slot of the side, its picture in
// the side's strip; the side's regular armies take its figures.
void egg(int s, const char*) {
    ArmyTypeRecord laid{};
    // This first read must yield a named type before the loop below replaces any of the side's
    // slots.
    if (!readArmyTypeFile(s, 0, kEggFile, kFolderCurrent, 1, &laid) || !laid.shortName[0]) {
        xLog(0, "message line: %s cannot be read\n", kEggFile);
        return;
    }
    for (int slot = 0; slot < kArmyTypesPerSide; ++slot) {
        if (!typeOf(s, slot)) continue;
        // If the read into a slot fails, the record read above is copied in, so the slot still
        // gets the figures.
        if (!readArmyTypeFile(s, slot, kEggFile, kFolderCurrent, 0, nullptr)) g.ArmyType[s * kArmyTypesPerSide + slot] = laid;
    }
    forEachArmy(s, [&](ArmyRecord& a, int) {
        // Heroes, armies with special bit 2 and those of the further types keep their figures.
        if (a.isHero() || (a.special & 2) || a.type() >= kFirstFurtherType) return;
        takeTypeValues(a, laid);
        // Must follow the new allowance, which it copies.
        a.setMovesLeft(a.baseMoves());
    });
    reselect(s);
}

void snail(int, const char*) { presenter().fadePictureColours(); }

// The spell file whose record's name is `name`, in SPELL; its file name
// (without ".SPL"), never a path taken from the text.
std::string spellFileNamed(const char* name) {
    const char* folder = resolveGamePath(kFolderSpell, "*.SPL");
    if (!folder) return "";
    for (const plat::DirEntry& e : plat::findFiles(std::string(folder) + "*.SPL")) {
        // Four characters or fewer leave nothing in front of ".SPL".
        if (e.isDir || e.name.size() <= 4) continue;
        const std::string base = e.name.substr(0, e.name.size() - 4);
        SpellRecord spell{};
        // The base name has to fit an effect's name field with its terminator, because runes
        // stores it there.
        if (!isPlainName(base.c_str()) || base.size() >= sizeof(EffectRecord::name)) continue;
        // The comparison below reads up to a terminator, so a record whose name lacks one is
        // skipped.
        if (readSpellFile(base.c_str(), &spell) != 1 || !rec::nameTerminated(spell.name)) continue;
        // Names match regardless of case, and the first matching file wins.
        if (strcasecmp(spell.name, name) == 0) return base;
    }
    return "";
}

void runes(int s, const char* line) {
    const int leader = gStackSelection[s].leader;
    if (leader <= 0 || leader >= kArmySlots || !armyOf(leader, s)) return;
    // A line of 12 characters or fewer holds no name; "Study Runes X" has 13 and asks for "X".
    if (std::strlen(line) <= kRunesNameAt) return;
    const std::string file = spellFileNamed(line + kRunesNameAt);
    if (file.empty()) return;
    EffectRecord learn{};
    learn.opcode = kEffectSpell;
    // The effect carries the spell's file name, not the name that was typed.
    rec::setName(learn.name, file.c_str());
    applyEffectToArmy(leader, learn);
}

// One table row. The action is handed the whole line because a phrase compared by its beginning
// may have an argument after it.
struct Phrase {
    const char* text;
    size_t compared;  // 0: the whole line
    void (*act)(int side, const char* line);
};

const Phrase kPhrases[] = {
    {"Coins in my big sack", 0, coins},
    {"Name me Brute", 0, brute},
    {"So sleepy", 0, sleepy},
    {"By the red sky", 0, redSky},
    {"Lift the dark fog", 0, liftFog},
    {"None shall pass today", 0, heroPoints},
    {"Oapi xk jro yros", 0, mana},
    {"Hop frog hop", 0, hop},
    {"Wyvern dash", 0, wyvern},
    {"Tjanv ev czr nltce", 0, rebuildAll},
    {"Silver Medal", 0, medal},
    {"Archery Contest", 0, archery},
    {"Tra la la", 0, quickBuild},
    {"Gold gold gold", 0, freeArmies},
    {"Vewf ry hkl ybgc", 0, manaSources},
    {"Khok srt f hdt", 0, egg},
    {"Slow going for snail", 0, snail},
    {"Hum the melody", 0, melody},
    {"Study Runes", kRunesLength, runes},
    {"Fire moth rise", 0, searchSites},
};

}  // namespace

// Gives the single human side that is present and playing, else -1. With two or more players, or
// with bit 0 of option byte 3 set, no side qualifies.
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

// Returns true when the line was a phrase, even if its action found nothing to do. On false the
// line is unchanged and can be treated as an ordinary message.
bool handleCheatPhrase(char* line) {
    if (!line || !*line) return false;
    const int side = cheatSide();
    if (side < 0) return false;
    for (const Phrase& p : kPhrases) {
        // Case is ignored. Phrases with a length of 0 must match the whole line, so trailing words
        // make them fail.
        const bool match = p.compared ? strncasecmp(line, p.text, p.compared) == 0 : strcasecmp(line, p.text) == 0;
        if (!match) continue;
        xLog(0, "message line: phrase %d for side %d\n", int(&p - kPhrases) + 1, side);
        p.act(side, line);
        // Emptied after the action, which may still read its argument from the line.
        line[0] = 0;
        return true;
    }
    return false;
}
