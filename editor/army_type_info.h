// The army-type information popup (popup 32): what an army type or a hero
// type of the scenario is worth, on the game's display record
// (`ArmyTypeInfo`): the figure on the side's backdrop with its strength,
// hits and movement badges, the name, the ability, the terrain bonus and
// where it comes from, and the kind icon. The army and hero popups open it
// when help is asked on a type button. It takes no action: a key (Ctrl+S
// takes a screenshot), a right release or a release outside its controls
// closes it.
#pragma once
#include <cstddef>
#include <string>

#include "game/screens/army_info.h"

namespace editor {

// Fill the record from `ed.ArmyType` (side 0-8, type 0-14) or `ed.HeroSet`
// (side 0-7, set 0-3, type 1 the female hero) and open the popup centred on
// (x, y) when both are 0 or more. False when the side, type or set is out of
// range, the army type is empty, or the popup did not open.
bool showArmyTypeOfSide(int x, int y, int side, int type);
bool showHeroTypeOfSide(int x, int y, int side, int set, int type);

// Opens the popup with the record `shownEditorArmyTypeInfo` holds.
bool openArmyTypeInfo(int x, int y);
const ArmyTypeInfo& shownEditorArmyTypeInfo();

// The popup's bonus line: text 93 (`forDefence`) or 94; with a source and an
// amount not 0, "CITY" (any case) text 95 / 96, "FIELD" 97 / 98, any other
// name its TERRAIN\SUBTYPE\<name>.STT's text by 99 / 100 (the first text
// kept when that file cannot be read).
std::string describeBonusSource(const std::string& source, int amount, bool forDefence);

}  // namespace editor
