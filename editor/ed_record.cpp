/*
 * Holds the one editor record and keeps its army table without gaps: slots 1 to nArmy-1 are in
 * use, and the heroes' indexes into it are renumbered when an army is removed.
 */
#include "editor/ed_record.h"

#include <cstring>

namespace editor {

EditorRecord ed;

void clearEditorRecord() { std::memset(&ed, 0, sizeof ed); }

const ArmyTypeRecord* armyTypeOf(const EdArmy& a) {
    unsigned type = ArmyRecord::Type::get(a.army.kind);
    unsigned side = ArmyRecord::Owner::get(a.army.kind);
    if (type >= unsigned(kArmyTypesPerSide) || side >= unsigned(kSidesWithNeutral)) return nullptr;
    return &ed.ArmyType[side * kArmyTypesPerSide + type];
}

int newArmyRecord() {
    int i = ed.nArmy < 1 ? 1 : ed.nArmy;
    if (i >= kEdArmySlots) return -1;
    ed.Army[i] = EdArmy{};
    ed.nArmy = int16_t(i + 1);
    return i;
}

bool removeArmyRecord(int i) {
    if (i < 1 || i >= ed.nArmy) return false;
    for (int k = i; k + 1 < ed.nArmy; ++k) ed.Army[k] = ed.Army[k + 1];
    ed.Army[ed.nArmy - 1] = EdArmy{};
    --ed.nArmy;
    // Slot 0 is never used, so a count of 1 means no army is left and is stored as 0, the empty
    // table's value.
    if (ed.nArmy <= 1) ed.nArmy = 0;
    for (EdHero& h : ed.Hero) {
        if (h.army == i) h.army = -1;
        else if (h.army > i) --h.army;
    }
    return true;
}

}  // namespace editor
