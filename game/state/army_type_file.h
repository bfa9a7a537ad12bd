// The one reader of an army type file ("<name>.ARM" of the army folder, 252
// bytes stored as one ArmyTypeRecord), for the game's side sets, its city
// and set screens, the editor and the kit alike.
#pragma once

#include "game/state/army_type.h"

// The record at the head of a file of a folder kind ("DATA\\EGG.DAT" with
// kind 0 holds one too), as it is stored. False with the error text set
// when the file is missing (20), shorter than the record (21), or its short
// name has no end within its 9 bytes (23); `out` is then left as it was.
bool readArmyTypeRecord(const char* file, int folderKind, ArmyTypeRecord& out);
// The same for "<name>.ARM" of the army folder; false (nothing read, no
// error text) for an empty name or one that is not plain.
bool readNamedArmyType(const char* name, ArmyTypeRecord& out);
