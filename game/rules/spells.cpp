/*
 * Carries out spells on the shared record. msgCastSpell charges the mana and calls applySpell,
 * which walks the spell's effects: instant ones act at once through the helpers here, and if one
 * or more lasting effects remain, the spell is stored in a free g.ActiveSpell slot. Area effects
 * scan the tables in index order under limits set by the hero's level, then report through
 * tellAreaResult. Allies are granted and announced in two steps, joined by gPendingAllies. The
 * rest describes effects as text, rates them for the computer player and cancels spells when
 * upkeep falls short.
 */
#include "game/rules/treasury_messages.h"
#include "game/rules/spells.h"
#include "game/rules/city_vectors.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "game/state/army_creation.h"
#include "game/rules/effects.h"
#include "game/state/machine_context.h"
#include "game/rules/move_requests.h"
#include "game/state/army_table.h"
#include "game/state/army_updates.h"
#include "game/state/effects.h"
#include "game/state/fog.h"
#include "game/state/game_record.h"
#include "game/state/item_lookups.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/state/side_sets.h"
#include "game/rules/stack_selection.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"
#include "game/state/world_lookups.h"
#include "game/state/game_presenter.h"

// Indexed by grade, then count, then ally kind; a cell holds how many armies of that kind join.
// Grade 3 with count 5 gives {1, 1, 1, 0, 0}, one army each of the first three kinds. Row 0 and
// column 0 are empty, and grantAllies clamps its arguments past them.
const int16_t kAllyGrant[6][16][kAllyKinds] = {
    {},
    {{}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0},
     {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {5, 0, 0, 0, 0},
     {6, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {7, 0, 0, 0, 0}, {7, 0, 0, 0, 0}, {8, 0, 0, 0, 0}},
    {{}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {1, 2, 0, 0, 0},
     {0, 3, 0, 0, 0}, {1, 3, 0, 0, 0}, {0, 4, 0, 0, 0}, {1, 4, 0, 0, 0}, {0, 5, 0, 0, 0},
     {1, 5, 0, 0, 0}, {0, 6, 0, 0, 0}, {1, 6, 0, 0, 0}, {0, 7, 0, 0, 0}, {0, 8, 0, 0, 0}},
    {{}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {1, 1, 1, 0, 0},
     {0, 2, 1, 0, 0}, {0, 3, 1, 0, 0}, {0, 2, 2, 0, 0}, {1, 2, 2, 0, 0}, {0, 3, 2, 0, 0},
     {0, 4, 2, 0, 0}, {0, 3, 3, 0, 0}, {1, 3, 3, 0, 0}, {0, 4, 3, 0, 0}, {0, 4, 4, 0, 0}},
    {{}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 2, 0, 0}, {0, 1, 1, 1, 0},
     {0, 0, 2, 1, 0}, {1, 0, 2, 1, 0}, {0, 1, 2, 1, 0}, {1, 1, 2, 1, 0}, {0, 2, 2, 1, 0},
     {0, 3, 2, 1, 0}, {0, 2, 3, 1, 0}, {1, 2, 2, 2, 0}, {0, 3, 2, 2, 0}, {0, 3, 3, 2, 0}},
    {{}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 1, 1, 0}, {0, 1, 1, 1, 0},
     {0, 1, 1, 0, 1}, {0, 2, 1, 0, 1}, {0, 1, 1, 1, 1}, {0, 1, 2, 1, 1}, {0, 0, 3, 1, 1},
     {0, 1, 3, 1, 1}, {0, 0, 3, 2, 1}, {0, 1, 3, 2, 1}, {0, 0, 4, 2, 1}, {0, 0, 4, 2, 2}},
};

namespace {

constexpr int kCasterTenths = 50;
constexpr int kLossTenths = 40;
constexpr int kItemTenths = 20;
constexpr int kAlliesTenths = 200;

// Opcodes that act when cast.
enum : int {
    kOpFlies = 13,
    kOpLeadership = 16,
    kOpPowerDown = 54,
    kOpPromote = 25,
    kOpReveal = 29,
    kOpMoveStack = 35,
    kOpRandomItem = 36,
    kOpSlay = 58,
    kOpDestroyItems = 59,
    kOpDispel = 60,
};

int armyTop() { return std::clamp<int>(g.nArmy, 0, kArmySlots); }
int itemCount() { return std::clamp<int>(g.nItem, 0, kItems); }
int16_t saturate16(long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

// The hero index is checked as well, so callers may index g.Hero after this returns true.
bool isHeroArmy(int army) {
    return armyInUse(army) && g.Army[army].isHero() && g.Army[army].heroIndex() < kHeroes;
}

// An army that is not a hero counts as grade 0.
int gradeOf(int army) { return isHeroArmy(army) ? g.Hero[g.Army[army].heroIndex()].level() : 0; }

bool onMap(const ArmyRecord& a) { return a.x >= 0 && a.y >= 0; }

// Distance is counted along rows and columns, not diagonally: from (2, 3) to (5, 1) is 3 + 2 = 5.
// The area spells therefore reach over a diamond.
int reachTo(const ArmyRecord& from, int x, int y) { return std::abs(from.x - x) + std::abs(from.y - y); }

// The hero army that carries hero `heroIndex`; 0 when none is in use.
int heroArmyOf(int heroIndex) {
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        if (a.inUse() && a.isHero() && a.heroIndex() == heroIndex) return i;
    }
    return 0;
}

// A roll of 1..sides that only this machine makes.
int rollHere(int sides) { return ::localRoll(1, sides, 0); }

bool viewing(int side) { return side == g.viewingSide; }

std::string text(int number, int variant) { return xTextTable.xGetText(number, variant); }

// The caster's machine tells what its spell did (variant 0 one, 1 several);
// the machine of a side that lost something tells that (2 one, 3 several).
void tellAreaResult(int casterSide, int done, const int (&lost)[kSides], int textNumber, int cue) {
    // A viewer who is both caster and loser gets both messages, but the cue plays once. The caster
    // is told even when nothing was hit, since a count of 0 takes the plural variant.
    bool shown = false;
    if (viewing(casterSide)) {
        presenter().addStatusMessage(formatTextNumber(text(textNumber, done == 1 ? 0 : 1).c_str(), done).c_str(), kCasterTenths);
        shown = true;
    }
    int seen = g.viewingSide;
    if (seen >= 0 && seen < kSides && lost[seen] > 0) {
        presenter().addStatusMessage(formatTextNumber(text(textNumber, lost[seen] == 1 ? 2 : 3).c_str(), lost[seen]).c_str(),
                         kLossTenths);
        shown = true;
    }
    if (shown) presenter().playSoundCue(cue, 0);
}

void summon(int army, const EffectRecord& e, int power) {
    const ArmyRecord& caster = g.Army[army];
    int side = caster.owner();
    int count;
    // The operands set the number. With no second operand it is power times the first: power 2 and
    // 3 give 6. With 2 and 5 at power 1 it is a roll of 1..4 plus 1, so 2 to 5.
    if (e.operand2 < 1)
        count = power * e.operand1;
    else if (e.operand2 < e.operand1)
        count = e.operand1 - 1;
    else
        count = int16_t(xRollDice(int16_t(power), int16_t(std::min(e.operand2 - e.operand1 + 1, int(INT16_MAX))),
                                  int16_t(e.operand1 - 1)));  // a negative first operand counts below 0, not round
    count = std::clamp(count, 0, kArmySlots);
    // The name is tested after the roll, so a bad name still uses up the dice. Moving the test up
    // would change how many dice are drawn.
    if (count == 0 || !rec::nameTerminated(e.name) || e.name[0] == 0) return;
    int type = findArmyTypeByName(side, e.name);
    if (type < 0) {
        // A name that is not among the side's own types is looked up in the shared list of
        // summonables.
        int n = std::clamp(gSummonables.count, 0, kSummonables);
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i)
            if (sameNameIgnoringCase(rec::nameOf(gSummonables.name[i]), e.name)) found = i;
        if (found < 0) return;  // an unknown name summons nothing
        // Summonables are passed to createArmy as negative types: entry 0 becomes -1, entry 4
        // becomes -5.
        type = -1 - found;
    }
    createArmy(side, caster.x, caster.y, type, count, true, true);
}

void reveal(int army, const EffectRecord& e, int power) {
    const ArmyRecord& caster = g.Army[army];
    if (!onMap(caster)) return;
    int a = e.operand1;
    // Each power step above 1 adds half the base: 10 becomes 15 at power 2 and 20 at power 3.
    int r = a + (power - 1) * a / 2;
    // Beyond twice the map's width and height every reach covers the same
    // squares; keeping to it bounds the fog walk over the diamond.
    r = std::min(r, 2 * (gMapHeader.width + gMapHeader.height) + 2);
    int side = caster.owner();
    // r is the side of a square centred on the caster, so the effect reaches r / 2 squares each
    // way.
    exploreRect(side, caster.x - r / 2, caster.y - r / 2, r, r);
    if (side == g.currentSide) clearFogAround(caster.x, caster.y, r / 2);
}

// Picks from the items nobody carries whose class does not exceed the power. Despite the name no
// dice are rolled: a counter in the shared record steps through the candidates.
void giveRandomItem(int army, int power) {
    int side = g.Army[army].owner();
    int candidate[kItems];
    int n = 0;
    for (int i = 0; i < itemCount(); ++i)
        if (g.Item[i].valueClass <= power && g.Item[i].state() != kItemCarried) candidate[n++] = i;
    if (n == 0) {
        if (viewing(side)) presenter().addStatusMessage(text(kNoItemText, 0).c_str(), kItemTenths);
        return;
    }
    // With the counter at 7 and 5 candidates the next value is 8 % 5 = 3. A negative stored
    // counter can leave a negative remainder, which is shifted back into range.
    int counter = (int(g.itemCounter) + 1) % n;
    if (counter < 0) counter += n;
    g.itemCounter = int16_t(counter);
    ItemRecord& item = g.Item[candidate[counter]];
    // An item taken out of a ruin leaves the ruin marked as holding nothing, so the two records
    // agree.
    if (item.state() == kItemInRuin && item.holder >= 0 && item.holder < std::clamp<int>(g.nRuin, 0, kRuins))
        g.Ruin[item.holder].content = kRuinNothing;
    item.setState(kItemCarried);
    // The holder of a carried item is a hero index, not an army index, and its map square is
    // cleared.
    item.holder = int16_t(g.Army[army].heroIndex());
    item.x = item.y = -1;
    if (viewing(side))
        presenter().addStatusMessage(formatTextName(text(kItemFoundText, 0).c_str(), rec::nameOf(item.name).c_str()).c_str(),
                         kItemTenths);
}

ActiveSpellRecord* freeSpellSlot() {
    for (ActiveSpellRecord& slot : g.ActiveSpell)
        if (!slot.inUse) return &slot;
    return nullptr;
}

// Allies granted but not yet announced. grantAllies adds to it and announceAlliesJoined empties
// it; it lies outside the shared record g.
struct PendingAllies {
    int side = -1;
    int total = 0;
};
PendingAllies gPendingAllies;

}  // namespace

// Grades up to 4 give 1, 5 to 7 give 2, and 8 or more give 3.
int spellPowerFactor(int grade) { return grade < 5 ? 1 : grade < 8 ? 2 : 3; }

// Marks whatever stands on the army's square by setting flag 14; ownership is not tested.
void markArmiesHeroLed(int army) {
    if (!armyInUse(army) || !onMap(g.Army[army])) return;
    int x = g.Army[army].x, y = g.Army[army].y;
    for (int i = 1; i < armyTop(); ++i) {
        ArmyRecord& a = g.Army[i];
        if (a.inUse() && a.x == x && a.y == y && !a.flag(14)) a.setFlag(14, true);
    }
}

void promoteArmiesHere(int army) {
    if (!armyInUse(army) || !onMap(g.Army[army])) return;
    int x = g.Army[army].x, y = g.Army[army].y;
    for (int i = 1; i < armyTop(); ++i) {
        const ArmyRecord& a = g.Army[i];
        // Armies that already have flag 13 are left out of the promotion.
        if (a.inUse() && a.x == x && a.y == y && !a.flag(13)) promoteArmy(i);
    }
    presenter().redrawStatusPanel(true);
}

// The hero's grade sets both limits: grade 5 slays up to 6 armies, of types with a build time of
// at most 5 / 2 + 1 = 3. Victims are taken in table order, not nearest first, and the caster's own
// side is not spared. Heroes are, as are armies without the lowest special bit.
int slayArmiesNear(int army, int reach) {
    if (!isHeroArmy(army) || !onMap(g.Army[army])) return 0;
    const ArmyRecord& caster = g.Army[army];
    int casterSide = caster.owner();
    int grade = gradeOf(army);
    int slain = 0;
    int lost[kSides] = {};
    for (int i = 1; i < armyTop() && slain < grade + 1; ++i) {
        const ArmyRecord& a = g.Army[i];
        if (!a.inUse() || !onMap(a) || a.isHero() || a.owner() >= kSides || !(a.special & 1)) continue;
        if (reachTo(caster, a.x, a.y) > reach) continue;
        const ArmyTypeRecord* t = armyTypeOf(a);
        if (!t || t->buildTime > grade / 2 + 1) continue;
        int side = a.owner();
        // An army in the selected stack of a side with a move requested is passed over, so that
        // move does not lose a member halfway.
        if (isMoveRequested(side)) {
            const StackSelection& s = gStackSelection[side];
            if (std::find(std::begin(s.army), std::end(s.army), int16_t(i)) != std::end(s.army)) continue;
        }
        // The owner was copied before this call because a refers to the very slot being deleted.
        deleteArmy(i, false);
        ++lost[side];
        ++slain;
    }
    tellAreaResult(casterSide, slain, lost, kArmiesSlainText, kSlayCue);
    // Selections may still name deleted armies. They are repaired once after the loop: the
    // caster's side gets the caster's stack selected again, and other sides that lost armies are
    // deselected.
    for (int s = 0; s < kSides; ++s) {
        if (!lost[s]) continue;
        if (s == casterSide)
            selectStack(s, army, viewing(s), false, false, false);
        else
            msgDeselectStack(s);
    }
    return slain;
}

// Destroys up to grade + 1 items of a class up to half the grade: grade 6 takes 7 items of class 3
// or lower. Both items lying on the map and items carried by heroes count; those in other states
// are skipped.
int destroyItemsNear(int army, int reach) {
    if (!isHeroArmy(army) || !onMap(g.Army[army])) return 0;
    const ArmyRecord& caster = g.Army[army];
    int grade = gradeOf(army);
    bool spareColours = g.scenarioKind == 5;
    int destroyed = 0;
    int lost[kSides] = {};
    for (int i = 0; i < itemCount() && destroyed < grade + 1; ++i) {
        ItemRecord& item = g.Item[i];
        if (item.valueClass > grade / 2) continue;
        int x, y, owner = -1;
        if (item.state() == kItemOnMap) {
            x = item.x;
            y = item.y;
        } else if (item.state() == kItemCarried) {
            int holder = heroArmyOf(item.holder);
            // The caster's own items are spared, but not those of another hero of the same side.
            if (!holder || holder == army || !onMap(g.Army[holder])) continue;
            x = g.Army[holder].x;
            y = g.Army[holder].y;
            owner = g.Army[holder].owner();
        } else {
            continue;
        }
        if (x < 0 || y < 0 || reachTo(caster, x, y) > reach) continue;
        // In scenario kind 5, items for which getItemColourSide gives a nonzero result survive.
        if (spareColours && getItemColourSide(i) != 0) continue;
        item.setState(kItemNowhere);
        ++destroyed;
        if (owner >= 0 && owner < kSides) ++lost[owner];
    }
    tellAreaResult(caster.owner(), destroyed, lost, kItemsDestroyedText, kDestroyCue);
    return destroyed;
}

// Frees up to grade + 1 lasting spells of other heroes in reach whose grade is below the caster's.
// A caster of grade 4 ends spells of heroes up to grade 3, its own side's included.
int dispelSpellsNear(int army, int reach) {
    if (!isHeroArmy(army) || !onMap(g.Army[army])) return 0;
    const ArmyRecord& caster = g.Army[army];
    int grade = gradeOf(army);
    int dispelled = 0;
    int lost[kSides] = {};
    for (int s = 0; s < kActiveSpells && dispelled < grade + 1; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        int other = slot.caster;
        if (!slot.inUse || other == army || !isHeroArmy(other)) continue;
        const ArmyRecord& a = g.Army[other];
        if (!onMap(a) || gradeOf(other) > grade - 1 || reachTo(caster, a.x, a.y) > reach) continue;
        int side = a.owner();
        // The slot is freed after the owner has been read, and the loss is counted for that owner.
        freeEffectSlot(s);
        ++dispelled;
        if (side < kSides) ++lost[side];
    }
    tellAreaResult(caster.owner(), dispelled, lost, kSpellsDispelledText, kDispelCue);
    return dispelled;
}

// Effects run in slot order, and a power-down among them weakens the instant effects that follow
// it. Lasting effects are scaled after the loop, so they get the final power whatever their
// position. Selecting a stack and opening a screen are put off until the loop is done.
void applySpell(int army, const SpellRecord& spell) {
    if (!isHeroArmy(army)) return;
    int side = g.Army[army].owner();
    bool own = viewing(side);
    int power = spellPowerFactor(gradeOf(army));
    EffectRecord stored[kSpellEffects];
    int lasting = 0;
    bool reselect = false;
    bool pickCity = false;
    for (int k = 0; k < kSpellEffects; ++k) {
        EffectRecord e = spell.effect[k];
        switch (e.opcode) {
            case kEffectNone: break;
            case kOpFlies:
                reselect = true;
                ++lasting;
                break;
            case kOpLeadership:
                markArmiesHeroLed(army);
                ++lasting;
                break;
            case kEffectSummon:
                summon(army, e, power);
                reselect = true;
                break;
            case kOpPromote:
                promoteArmiesHere(army);
                reselect = true;
                break;
            case kOpReveal: reveal(army, e, power); break;
            case kOpMoveStack:
                // The move is granted on every machine that applies the spell, but the city picker
                // opens only where a human caster's side is being viewed.
                grantMoveToCity(side);
                if (own && g.Side[side].control == kControlHuman) pickCity = true;
                break;
            case kOpRandomItem: giveRandomItem(army, power); break;
            case kOpPowerDown:
                // Power does not drop below 1, so later effects keep at least their base strength.
                power = std::max(power - 1, 1);
                ++lasting;
                break;
            case kOpSlay: slayArmiesNear(army, e.operand1); break;
            case kOpDestroyItems: destroyItemsNear(army, e.operand1); break;
            case kOpDispel: dispelSpellsNear(army, e.operand1); break;
            default:
                // For opcodes 44 to 51 the operand from the file is replaced by 1, so after
                // scaling the slot holds the power itself: 2 for a hero of grade 6.
                if (e.opcode >= 44 && e.opcode <= 51) e.operand1 = 1;
                ++lasting;
                break;
        }
        stored[k] = e;
    }
    if (pickCity) presenter().openPickCityScreen();
    if (lasting > 0) {
        // With no slot free nothing is stored; the instant effects have already happened by then.
        if (ActiveSpellRecord* slot = freeSpellSlot()) {
            slot->inUse = 1;
            slot->caster = int16_t(army);
            // The slot's upkeep equals the casting cost, and msgCancelSpellsForUpkeep adds up this
            // figure.
            slot->upkeep = spell.manaCost;
            rec::copyName(slot->name, spell.name);
            for (int k = 0; k < kSpellEffects; ++k) {
                slot->effect[k] = stored[k];
                // The product is computed in a wider type and then saturated, so a large operand
                // stops at the 16-bit limit instead of changing sign.
                slot->effect[k].operand1 = saturate16(long(stored[k].operand1) * power);
                slot->effect[k].operand2 = saturate16(long(stored[k].operand2) * power);
            }
            markSpellCasters();
        }
    }
    // The army is tested again because the effects above have changed the tables in the meantime.
    // Selecting its stack anew takes in armies that were summoned.
    if (reselect && armyInUse(army) && g.Army[army].x >= 0) selectStack(side, army, own, false, false, false);
}

int getItemValue(int item) { return item >= 0 && item < kItems ? g.Item[item].value : 0; }

// Empties both strings for no effect and for a spell that cannot be read, but leaves them
// untouched for an opcode outside the described set, so callers should not rely on them being
// cleared.
void describeEffect(const EffectRecord& e, std::string& title, std::string& body) {
    int op = e.opcode;
    if (op == kEffectNone) {
        title.clear();
        body.clear();
        return;
    }
    if (op == kEffectSpell) {
        SpellRecord spell;
        title.clear();
        body.clear();
        if (!readNamedSpell(e, &spell)) return;
        title = rec::nameOf(spell.name);
        body = rec::nameOf(spell.description);
        int side = g.currentSide;
        // The mana figures are recomputed first, because the text below shows the side's mana,
        // maximum and income.
        computeSideMana();
        body += "\n" + formatTextNumber(text(kSpellText, 3).c_str(), spell.manaCost);
        if (side >= 0 && side < kSides)
            body += "\n" + formatTextNumbers(text(kSpellText, 4).c_str(),
                                             {g.Side[side].mana, g.Side[side].manaMax, gTally.manaIncome[side]});
        return;
    }
    bool described = (op >= 1 && op <= 9) || (op >= 11 && op <= 16) || op == 23 || (op >= 26 && op <= 28) ||
                     op == 30 || (op >= 41 && op <= 57);
    if (!described) return;
    char buffer[256];
    getEffectText(e, false, buffer, sizeof buffer);
    title = buffer;
    getEffectText(e, true, buffer, sizeof buffer);
    body = buffer;
}

// Higher means more worth fetching. Opcode 1 with amount 3, for a hero already holding 4, gives 22
// * 3 - 2 * 4 = 58; a roll of 20 keeps that at 100 percent, and distance 2 divides it by 5 to give
// 11. The rolls belong to this machine, so repeated calls can differ.
int rateEffectForComputer(int army, const EffectRecord& ability, int distance) {
    if (distance < 1) return 1000;
    bool inUse = armyInUse(army);
    // An army not in use is rated as a blank record, so the cases below can read it without
    // testing again.
    const ArmyRecord a = inUse ? g.Army[army] : ArmyRecord{};
    long amount = ability.operand1;
    auto held = [&](int opcode) -> long {
        EffectRecord e{};
        return findHeroEffect(army, opcode, &e) ? e.operand1 : 0;
    };
    // What the hero already has of the same ability, 0 for none; several cases subtract it so that
    // a repeat is worth less.
    long h = held(ability.opcode);
    long e;
    switch (ability.opcode) {
        case 1: e = 22 * amount - 2 * h; break;
        case 2: e = held(4) != 0 ? 20 * amount - 2 * h : 35 * amount; break;
        case 3: e = 20 * amount - 2 * h; break;
        case 4: e = h != 0 ? 20 * amount - 2 * h : 30 * amount; break;
        case 5: e = 19 * amount; break;
        case 6: e = 21 * amount; break;
        case 7: {
            int v = a.baseMoves();
            // Extra movement is worth more to a slow army: three times as much at 14 moves or
            // fewer as above 18.
            e = v <= 14 ? 15 * amount : v <= 18 ? 10 * amount : 5 * amount;
            break;
        }
        case 8: {
            int s = a.strength();
            e = s <= 4 ? 6 * amount : s <= 6 ? 5 * amount : 3 * amount;
            break;
        }
        case 9: case 41: e = 1; break;
        case 11: {
            int cities = 0;
            for (int i = 0; i < std::clamp<int>(g.nCity, 0, kCities); ++i)
                if (g.City[i].status != 0 && g.City[i].owner == a.owner()) ++cities;
            // Worth grows with the cities held: amount 2 with 6 cities gives 12 / 4 = 3.
            e = amount * cities / 4;
            break;
        }
        case 12: e = 5 * amount; break;
        case 13: e = getArmyEffect13Level(army) != 0 ? 1 : 2; break;
        case 14: {
            int c = a.hits();
            e = c == 1 ? 15 * amount : c == 2 ? 10 * amount : c == 3 ? 5 * amount : 2 * amount;
            break;
        }
        case 15: e = 200; break;
        case 16: e = 10; break;
        case 20: e = long(rollHere(8)) * rollHere(8); break;
        case 23: {
            e = amount;
            if (g.Options.byte[2] & 0x10) ++e;
            if (g.Options.byte[2] & 0x20) ++e;
            if (g.Options.byte[7] & 0x20) ++e;
            break;
        }
        case 28: case 30: e = 10 * amount + 2 * h; break;
        case 29: e = (g.Options.byte[2] & 0x10) ? 5 : 0; break;
        case 52: e = 20 + rollHere(20); break;
        default: e = long(rollHere(6)) * rollHere(6); break;
    }
    // The spread is 81 to 120 percent. The 3 added to the distance softens the fall-off between
    // near targets.
    long score = std::clamp<long>((80 + rollHere(40)) * e / 100, INT16_MIN, INT16_MAX);
    return int(score / (long(distance) + 3));
}

// Out-of-range arguments are clamped into the table, so a grade of 9 counts as 5 and a count of 0
// as 1.
int grantAllies(int side, int grade, int count, int x, int y) {
    grade = std::clamp(grade, 1, 5);
    count = std::clamp(count, 1, 15);
    const int16_t* cell = kAllyGrant[grade][count];
    int total = 0;
    // Kinds are created from the highest down to the first and passed as types -5 to -1, the same
    // negative numbering that summon uses.
    for (int k = kAllyKinds; k >= 1; --k)
        if (cell[k - 1] > 0) total += createArmy(side, x, y, -k, cell[k - 1], true, true);
    if (side == g.currentSide && side >= 0 && side < kSides && total >= 1 && g.Side[side].control == kControlHuman) {
        // Grants to the same side add up until they are announced; a total left over from another
        // side is dropped first.
        if (gPendingAllies.side != side) gPendingAllies.total = 0;
        gPendingAllies.side = side;
        gPendingAllies.total += total;
    }
    return total;
}

void announceAlliesJoined() {
    int side = gPendingAllies.side;
    int total = gPendingAllies.total;
    // The pending total is emptied before the checks, so the same allies are not announced twice.
    gPendingAllies = PendingAllies{};
    if (side < 0 || side >= kSides || total < 1) return;
    presenter().addStatusMessage(formatTextNumber(text(kAlliesJoinedText, total == 1 ? 0 : 1).c_str(), total).c_str(),
                     kAlliesTenths);
    // A leader of 0 means nothing is selected. Otherwise the stack is selected again so that it
    // can take in the newcomers.
    if (int leader = gStackSelection[side].leader) selectStack(side, leader, true, false, false, false);
}

// Frees the side's spells in slot order until their upkeep covers the amount. For amount 3 and
// upkeeps 2, 2 and 5 the first two go and the third stays. An amount of 0 or less frees nothing.
void msgCancelSpellsForUpkeep(int side, int amount) {
    if (side < 0 || side >= kSides) return;
    long sum = 0;
    for (int s = 0; s < kActiveSpells && sum < amount; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        if (!slot.inUse || !armyInUse(slot.caster) || g.Army[slot.caster].owner() != side) continue;
        // The upkeep is added before the slot is freed, since slot refers to the record being
        // cleared.
        sum += slot.upkeep;
        freeEffectSlot(s);
    }
}

// Does not check the cost against the side's mana again; that belongs to castRequestRefusal,
// before the cast is passed on.
void msgCastSpell(int army, const SpellRecord& spell) {
    if (!isHeroArmy(army)) return;
    msgAddMana(g.Army[army].owner(), -spell.manaCost, false);
    applySpell(army, spell);
    // Marked again here because applySpell does so only when it stores a lasting spell, while a
    // dispel may have freed slots.
    markSpellCasters();
}
