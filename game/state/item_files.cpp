/*
 * Loads a scenario's items into g.Item and decides where they start. setUpItems drives it: it
 * reads the item list and the placements, loads the item files through loadItem, lets the campaign
 * claim items, applies the placements and then settles the ruins. The steps share gItemSetup: once
 * itemPlaced is set for an item, later steps pass it over, so their order decides who gets it. The
 * remaining functions read and write the same three file kinds for other callers, with each lay
 * function filling a writer and its write partner saving it.
 */
#include "game/state/item_files.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "game/state/campaign_items.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/item_lookups.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/ruin_setup.h"
#include "game/state/start_city_moves.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kLandDraws = 1000;

// At 100 or more no die is drawn, so such a placement does not advance the dice for later rolls.
bool passesRoll(int16_t percent) { return percent >= 100 || xRollDice(1, 100, 0) <= percent; }

// An item read from a file lies where its state says only when that place
// fits the tables; otherwise it starts nowhere.
void checkPlace(ItemRecord& item) {
    bool fits = true;
    switch (item.state()) {
        case kItemCarried: fits = item.holder >= 0 && item.holder < kHeroes; break;
        case kItemInRuin: fits = item.holder >= 0 && item.holder < std::clamp<int>(g.nRuin, 0, kRuins); break;
        case kItemOnMap: fits = mapCellAt(item.x, item.y) != nullptr; break;
        default: break;
    }
    if (!fits) {
        item.setState(kItemNowhere);
        item.x = item.y = -1;
    }
}

}  // namespace

bool readItemFile(const char* name, ItemFileRecord& out) {
    if (!name || !*name) return false;
    rec::RecordReader f;
    // Zeroed first, so the value reads as 0 when the file ends with the item record.
    ItemFileRecord r{};
    if (!f.open((std::string(name) + ".ITM").c_str(), kFolderItems) || !f.header(r.item) || !f.name(r.item.name) ||
        !f.name(r.item.shortName))
        return false;
    // The size check comes first so that one stray byte is ignored instead of failing the whole
    // read.
    if (f.remaining() >= sizeof r.value) f.record(r.value);
    r.item.description[sizeof r.item.description - 1] = 0;
    out = r;
    return true;
}

// For names in fixed fields: the end of the name is checked before it is used as a string. The
// value behind the record is dropped.
bool readItemFile(const char (&name)[9], ItemRecord& out) {
    ItemFileRecord r;
    if (!rec::nameTerminated(name) || !readItemFile(name, r)) return false;
    out = r.item;
    return true;
}

namespace {

// Loads "<name>.ITM" into the next item slot; the slot, or -1.
int loadItem(const char (&name)[9], int origin) {
    // An empty name is an unused list entry and is passed over without a log line, as is any name
    // once the table is full.
    if (!name[0] || g.nItem >= kItems) return -1;
    if (!rec::nameTerminated(name)) {
        xLog(1, "ITEM.DAT: an item name without its end is skipped\n");
        return -1;
    }
    ItemRecord item;
    if (!readItemFile(name, item)) {
        xLog(1, "ITEM.DAT: %s; the item is skipped\n", loadErrorText());
        // A skipped item does not fail the set-up, so its error text must not linger for a later
        // reader to find.
        clearLoadErrorText();
        return -1;
    }
    checkPlace(item);
    // The list position replaces whatever origin the file holds.
    item.origin = uint8_t(origin);
    int slot = g.nItem++;
    g.Item[slot] = item;
    return slot;
}

// The index may come straight from a ruin's record, so it is checked against the loaded items
// before use. Case is ignored here.
bool isArtifact(int item) {
    static const char* const kArtifacts[8] = {"artwhite", "artyello", "artorang", "artred",
                                              "artgreen", "artblue",  "artcyan",  "artblack"};
    if (item < 0 || item >= std::clamp<int>(g.nItem, 0, kItems)) return false;
    for (const char* name : kArtifacts)
        if (strncasecmp(g.Item[item].shortName, name, sizeof g.Item[item].shortName) == 0) return true;
    return false;
}

// Ignores case, unlike findItemByName, and returns the first match among heroes in play.
int findHeroInPlay(const char* name) {
    for (int h = 0; h < kHeroes; ++h)
        if (g.Hero[h].inPlay() && strncasecmp(g.Hero[h].name, name, sizeof g.Hero[h].name) == 0) return h;
    return -1;
}

bool place(const ItemPlacement& p, int item) {
    ItemRecord& it = g.Item[item];
    // The target field may fill all 16 bytes without an end; the extra zero byte ends it for the
    // name searches.
    char target[17] = {};
    std::memcpy(target, p.target, sizeof p.target);
    // When a record sets several flags, the first in this order decides: square, ruin, hero. A
    // failure there does not fall through to the next.
    if (p.toRandomSquare) {
        int x = 0, y = 0;
        if (!randomLandSquare(x, y)) return false;
        applyStartCityMove(x, y);
        it.setState(kItemOnMap);
        it.x = int16_t(x);
        it.y = int16_t(y);
        it.holder = -1;
        return true;
    }
    if (p.toRuin) {
        int ruin = findRuinByName(target);
        if (ruin < 0) return false;
        it.setState(kItemInRuin);
        it.holder = int16_t(ruin);
        it.x = it.y = -1;
        // The ruin and the item must point at each other: holder names the ruin, itemOrAllies the
        // item slot. The mark records that this ruin's content is settled before setUpRuinContents
        // runs.
        g.Ruin[ruin].content = kRuinItem;
        g.Ruin[ruin].itemOrAllies = uint8_t(item);
        gItemSetup.ruinContentDecided[ruin] = 1;
        return true;
    }
    if (p.toHero) {
        int hero = findHeroInPlay(target);
        if (hero < 0) return false;
        it.setState(kItemCarried);
        it.holder = int16_t(hero);
        it.x = it.y = -1;
        return true;
    }
    return false;
}

// ITEM.INI's placements, read before any item is taken (false when the
// file is there but refused, with the error text).
bool readPlacementFile(std::vector<ItemPlacement>& records) {
    records.clear();
    rec::RecordReader f;
    // A file that is not there gives no placements and still succeeds; only a refused one returns
    // false.
    if (!f.openIfPresent("ITEM.INI", kFolderScenario)) return !f.refused();
    // A short file ends the placements after its whole records.
    if (!readItemIniRecords(f, records)) {
        xLog(1, "ITEM.INI: %s; the placements end there\n", loadErrorText());
        clearLoadErrorText();
    }
    return true;
}

void readPlacements(const std::vector<ItemPlacement>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const ItemPlacement& p = records[i];
        if (!rec::nameTerminated(p.shortName)) {
            xLog(1, "ITEM.INI: record %zu names no item and is skipped\n", i);
            continue;
        }
        int item = findItemByName(p.shortName);
        // Checked before the roll, so records for unknown or already placed items draw no dice.
        // With two 50 percent records for one item, the second is rolled only if the first did not
        // place it.
        if (item < 0 || gItemSetup.itemPlaced[item]) continue;
        if (!passesRoll(p.percent)) continue;
        // Marked only on success, so a later record may still place the item. Until then it keeps
        // the place its own file gave it.
        if (place(p, item)) gItemSetup.itemPlaced[item] = 1;
    }
}

}  // namespace

// Compares with case. When two slots share a short name the lower one is found.
int findItemByName(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < std::clamp<int>(g.nItem, 0, kItems); ++i)
        if (std::strncmp(g.Item[i].shortName, name, sizeof g.Item[i].shortName) == 0) return i;
    return -1;
}

// On failure x and y are left as they were.
bool randomLandSquare(int& x, int& y) {
    if (gMapHeader.width <= 0 || gMapHeader.height <= 0) return false;
    for (int draw = 0; draw < kLandDraws; ++draw) {
        // The offset of -1 turns a roll of 1 to width into a cell index of 0 to width - 1.
        int cx = xRollDice(1, gMapHeader.width, -1);
        int cy = xRollDice(1, gMapHeader.height, -1);
        const MapCell* c = mapCellAt(cx, cy);
        if (!c) continue;
        int t = c->terrain();
        // The map's terrain number indexes the type table next, so numbers beyond the table are
        // rejected first.
        if (t >= gTerrainTable.typeCount) continue;
        int cls = gTerrainTable.type[t].moveClass;
        if (cls == 1 || cls == 4 || cls == 5) continue;
        if (findCityAt(cx, cy) >= 0 || findRuinAt(cx, cy) >= 0 || findSiteAt(cx, cy) >= 0) continue;
        x = cx;
        y = cy;
        return true;
    }
    return false;
}

int setUpItems() {
    pictures().load(kBitmapItems, nullptr, 0);
    // The count and marks are reset before ITEM.DAT is opened, so the early returns below leave no
    // items from a previous scenario.
    g.nItem = 0;
    clearItemSetupMarks();
    rec::RecordReader f;
    ItemListFile list;
    if (!f.openIfPresent("ITEM.DAT", kFolderScenario)) return f.refused() ? 0 : 1;
    if (!readItemListFile(f, list)) {
        clearLoadErrorText();
        xLog(1, "ITEM.DAT is short; the scenario has no items\n");
        return 1;
    }
    std::vector<ItemPlacement> placements;
    // Read before any item is loaded, so a refused ITEM.INI fails the set-up with the item table
    // still empty.
    if (!readPlacementFile(placements)) return 0;
    // The lists hold 16 + 16 + 8 = 40 names, exactly kItems, so a full set fits. The origin
    // encodes the list: the third chance name gets 18, the first special 32.
    for (int i = 0; i < 16; ++i) loadItem(list.always[i], i);
    // Here each filled name costs a die roll even at 100 percent, unlike passesRoll.
    for (int i = 0; i < 16; ++i)
        if (list.chance[i][0] && xRollDice(1, 100, 0) <= list.percent) loadItem(list.chance[i], 16 + i);
    for (int i = 0; i < 8; ++i) {
        int item = loadItem(list.special[i], 32 + i);
        if (item < 0) continue;
        // The mark keeps the campaign step and the placements away from a special, and the cleared
        // state overrides any place its file gave it.
        gItemSetup.itemPlaced[item] = 1;
        g.Item[item].setState(kItemNowhere);
    }
    // Comes before the placements, so an item the campaign gives away is marked and ITEM.INI
    // cannot move it.
    if (g.campaignFlag)
        for (int i = 0; i < g.nItem; ++i)
            if (!gItemSetup.itemPlaced[i] && giveCampaignItem(i)) gItemSetup.itemPlaced[i] = 1;
    readPlacements(placements);
    // Must follow the placements, which mark the ruins they fill.
    setUpRuinContents(gGameRules.GuardianDifficulty);
    // Runs last because a placement can name a ruin for any loaded item, artifacts included. The
    // ruin then holds gold instead.
    for (int r = 0; r < std::clamp<int>(g.nRuin, 0, kRuins); ++r) {
        RuinRecord& ruin = g.Ruin[r];
        if (ruin.content == kRuinItem && isArtifact(ruin.itemOrAllies)) {
            ruin.content = kRuinGold;
            ruin.itemOrAllies = 0;
        }
    }
    return 1;
}

bool readItemListFile(rec::RecordReader& f, ItemListFile& out) {
    ItemListFile list;
    if (!f.header(list)) return false;
    out = list;
    return true;
}

bool readScenarioItemList(ItemListFile& out) {
    rec::RecordReader f;
    return f.open("ITEM.DAT", kFolderScenario) && readItemListFile(f, out);
}

// Works on a copy and sets each name again from its own text, so the caller's list is unchanged.
// The result is true in every case; only the save can fail.
bool layItemList(rec::RecordWriter& w, const ItemListFile& list) {
    ItemListFile out = list;
    for (auto* table : {&out.always[0], &out.chance[0]})
        for (int i = 0; i < 16; ++i) rec::setName(table[i], rec::nameOf(table[i]).c_str());
    for (auto& name : out.special) rec::setName(name, rec::nameOf(name).c_str());
    w.record(out);
    return true;
}

bool writeItemList(const ItemListFile& list) {
    rec::RecordWriter w;
    return layItemList(w, list) && w.save("ITEM.DAT", kFolderScenario);
}

void layItemRecord(rec::RecordWriter& w, const ItemRecord& item, const int16_t* value) {
    ItemRecord out = item;
    // Clears the state alone; position and holder go out as given. Read back, the item counts as
    // nowhere, so checkPlace ignores them.
    out.setState(kItemNowhere);
    w.record(out);
    if (value) w.record(*value);
}

bool writeItemRecord(const ItemRecord& item, const int16_t* value) {
    std::string name = rec::nameOf(item.shortName);
    // The file is named after the record's short name, so without one there is nothing to save
    // under.
    if (name.empty()) return false;
    rec::RecordWriter w;
    layItemRecord(w, item, value);
    return w.save((name + ".ITM").c_str(), kFolderItems);
}

bool readItemIniRecords(rec::RecordReader& f, std::vector<ItemPlacement>& out) {
    return rec::readCountedRecords(f, out);
}

bool layItemIni(rec::RecordWriter& w, const std::vector<ItemPlacement>& placements) {
    return rec::layCountedRecords(w, placements);
}

// The file is saved only once the records have been laid out successfully.
bool writeItemIni(const std::vector<ItemPlacement>& placements) {
    rec::RecordWriter w;
    return layItemIni(w, placements) && w.save("ITEM.INI", kFolderScenario);
}
