#include "game/screens/spell_screens.h"

#include <algorithm>

#include "engine/core/le.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/treasury.h"

namespace {

std::vector<SpellInForceRow> gSfRows;

}  // namespace

int listSpellsInForce() {
    computeSideMana();
    gSfRows.clear();
    const int side = g.currentSide;
    for (int s = 0; s < kActiveSpells && int(gSfRows.size()) < kSpellInForceRows; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        if (!slot.inUse || slot.caster < 1 || slot.caster >= kArmySlots) continue;
        const ArmyRecord& a = g.Army[slot.caster];
        if (!a.inUse() || a.owner() != side) continue;
        SpellInForceRow r;
        r.caster = slot.caster;
        r.x = a.x;
        r.y = a.y;
        r.slot = int16_t(s);
        if (a.isHero() && a.heroIndex() < kHeroes)
            tavr::copyField(r.heroName, sizeof r.heroName, rec::nameOf(g.Hero[a.heroIndex()].name).c_str());
        tavr::copyField(r.spellName, sizeof r.spellName, rec::nameOf(slot.name).c_str());
        std::copy(std::begin(slot.effect), std::end(slot.effect), r.effect);
        r.upkeep = slot.upkeep;
        gSfRows.push_back(r);
    }
    MapPositionList& list = spellsInForcePositions();
    list = MapPositionList{};
    for (const SpellInForceRow& r : gSfRows) {
        if (list.count >= MapPositionList::kRoom) break;
        list.x[list.count] = r.x;
        list.y[list.count] = r.y;
        ++list.count;
    }
    return int(gSfRows.size());
}

const std::vector<SpellInForceRow>& spellsInForceRows() { return gSfRows; }
