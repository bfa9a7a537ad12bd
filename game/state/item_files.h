// The items of a scenario: ITEM.DAT names the items (16 always loaded, 16
// each by a percent roll, 8 specials that nothing places), each read whole
// from "<name>.ITM" in the items folder; ITEM.INI places them on a random
// land square, in a named ruin or with a named hero. Then every ruin's
// guardian and content are decided, and a side-colour artifact never waits
// in a ruin.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/state/item.h"
#include "game/state/record_io.h"

#pragma pack(push, 1)
struct ItemListFile {
    int16_t percent;  // chance of each name of the second list
    char always[16][9];
    char chance[16][9];
    char special[8][9];
};

struct ItemPlacement {
    char shortName[9];  // matched exactly against the item's short name
    uint8_t toRandomSquare;
    uint8_t toHero;
    uint8_t toRuin;
    int16_t percent;
    int16_t editorX;  // where the editor shows the record; unused by the game
    int16_t editorY;
    char target[16];  // the ruin's or the hero's name
};
#pragma pack(pop)

static_assert(sizeof(ItemListFile) == 362);
static_assert(offsetof(ItemListFile, chance) == 146);
static_assert(offsetof(ItemListFile, special) == 290);
static_assert(sizeof(ItemPlacement) == 34);
static_assert(offsetof(ItemPlacement, percent) == 12);
static_assert(offsetof(ItemPlacement, target) == 18);

// The set-up at scenario load. A missing or short ITEM.DAT leaves the
// scenario without items (and the ruins undecided); missing item files,
// unterminated names, items, ruins or heroes that are not found skip their
// entry; a short ITEM.INI ends the placements. An ITEM.DAT or ITEM.INI
// there but refused (code 25 too large, 26 no file that can be read) fails
// the set-up before any item is taken: 0 with the error text; else 1.
int setUpItems();
// An item file as it is stored: the 216-byte item record and, in the files
// the item library writes, a 16-bit value after it (0 where the file ends
// with the record, as the kit's files do).
#pragma pack(push, 1)
struct ItemFileRecord {
    ItemRecord item;
    int16_t value;
};
#pragma pack(pop)
static_assert(sizeof(ItemFileRecord) == 218);

// The one reader of "<name>.ITM" of the items folder, for the game, the
// editor and the kit: the item record, and the value after it when the file
// holds it whole; the description is ended within its field. False with the
// error text set when the name is empty or unterminated (23), the file is
// missing (20) or shorter than the item record (21), or the item's name or
// short name has no end within its field (23); `out` is then left as it was.
bool readItemFile(const char* name, ItemFileRecord& out);
bool readItemFile(const char (&name)[9], ItemRecord& out);
// The first item whose short name equals `name` exactly; -1 none.
int findItemByName(const char* name);
// A square of land for a placement: drawn with the shared dice until one is
// on the map, of a movement class other than 1, 4 and 5, and holds no city,
// ruin or site; false after 1,000 draws.
bool randomLandSquare(int& x, int& y);

// Writers: ITEM.DAT, one item file (the item record with its state bits
// cleared and its picture cell kept, then the value when one is given: the
// item library's files carry it), ITEM.INI.
// ITEM.DAT's record from an opened file, whole (short: code 21, `out`
// left as it was); its names as the file holds them (callers check their
// ends).
bool readItemListFile(rec::RecordReader& f, ItemListFile& out);
// The same from the current scenario's folder; false (code 20) when the
// file does not open.
bool readScenarioItemList(ItemListFile& out);
bool layItemList(rec::RecordWriter& w, const ItemListFile& list);
bool writeItemList(const ItemListFile& list);
void layItemRecord(rec::RecordWriter& w, const ItemRecord& item, const int16_t* value = nullptr);
bool writeItemRecord(const ItemRecord& item, const int16_t* value = nullptr);
// ITEM.INI's records from an opened file, for the game's set-up, the
// editor's load and the kit's check: the count (short or negative: code 22)
// and the records it counts. False (code 23) when the file holds fewer
// whole records than its count; `out` then holds those it does, which the
// game places and the editor refuses.
bool readItemIniRecords(rec::RecordReader& f, std::vector<ItemPlacement>& out);
bool layItemIni(rec::RecordWriter& w, const std::vector<ItemPlacement>& placements);
bool writeItemIni(const std::vector<ItemPlacement>& placements);
