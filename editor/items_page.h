// The scenario items page (5): the scenario's ITEM.DAT: sixteen items
// always in play (slot buttons 51-66, labels 7-22), sixteen more each in
// play by the percent of slider 50 (67-82, labels 23-38) and eight special
// items (83-90, labels 39-46), each chosen in the item chooser. Label 47
// warns of an item named twice, which locks Save (2); Back (3) and Ctrl+Q
// write nothing, asking first when the set holds changes not saved. A missing ITEM.DAT opens the empty set at 50 %; a short one
// too, said in a notice (the game reads it as no items).
#pragma once
#include <cstdint>
#include <string>

#include "game/state/item_files.h"

namespace editor {

inline constexpr int32_t kItemsPage = 5;

// The page's image of ITEM.DAT (tests).
ItemListFile& scenarioItemImage();
// A file's bytes as the page's image, through the game's reader: the
// whole record with every name ended within its field, or, for a short
// file, the empty set at 50 % (`whole`, when given, false).
ItemListFile parseScenarioItemFile(const std::string& bytes, bool* whole = nullptr);
// Whether any name of the 40 slots occurs twice (any case).
bool hasDuplicateItems(const ItemListFile& set);
// Writes the image as ITEM.DAT; false when it could not be written.
bool writeScenarioItemFile();

// Whether the image differs from the one the page opened on (or last
// saved): Back, Ctrl+Q and the close box then ask before it is dropped.
bool scenarioItemsPageHasUnsavedWork();
// The page's Save: ITEM.DAT written; false, with a notice, while an item is
// named twice or when it could not be written.
bool saveScenarioItemsPage();

// Opens page 5 on the current scenario. 0, or the screen stack's status.
uint16_t openScenarioItemsPage();

}  // namespace editor
