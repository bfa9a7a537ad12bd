/*
 * Holds the game's single record and guards what is loaded into it. A stored record is read into a
 * scratch copy, its counts are checked, and only then does it replace the target. The cross-index
 * check needs the map's size, so readGameRecord leaves it to the caller. Both checks stop at the
 * first misfit and return its name, with null meaning that all fit.
 */
#include "game/state/game_record.h"

#include <cstring>
#include <memory>

#include "game/state/record_io.h"

GameRecord g;

// Zero is not "none" everywhere: afterwards currentSide and viewingSide name side 0, not -1.
void clearGameRecord() { std::memset(&g, 0, sizeof g); }

const char* findBadCount(const GameRecord& r) {
    // -1 stands for no side; the neutral side's index, kSides, is refused.
    auto side = [](int v) { return v >= -1 && v < kSides; };
    if (!rec::countFits(r.nCity, kCities)) return "nCity";
    if (!rec::countFits(r.nArmy, kArmySlots)) return "nArmy";
    if (!rec::countFits(r.nRuin, kRuins)) return "nRuin";
    if (!rec::countFits(r.nSite, kSites)) return "nSite";
    if (!rec::countFits(r.nItem, kItems)) return "nItem";
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        // The four groups share a side's 16 type slots: 8 + 4 + 3 + 1.
        if (!rec::countFits(r.nArmyType[s], 8) || !rec::countFits(r.nGroup4Type[s], 4) ||
            !rec::countFits(r.nGroup3Type[s], 3) || !rec::countFits(r.nSpecialType[s], 1))
            return "nArmyType";
        // nHeroSet has no entry for the neutral side, so the last pass must not read it.
        if (s < kSides && !rec::countFits(r.nHeroSet[s], kHeroSetsPerSide)) return "nHeroSet";
    }
    if (!rec::countFits(r.ProductionReport.count, kProductionEntries)) return "ProductionReport.count";
    if (!side(r.ProductionReport.side)) return "ProductionReport.side";
    if (!side(r.currentSide)) return "currentSide";
    if (!side(r.viewingSide)) return "viewingSide";
    if (!rec::countFits(r.surrender.cityCount, 8)) return "surrender.cityCount";
    if (!rec::countFits(r.surrender.sideCount, 8)) return "surrender.sideCount";
    if (!side(r.surrenderSide)) return "surrenderSide";
    for (const BattleReportSide& b : r.battleReportSide)
        if (!rec::countFits(b.count, kBattleReports) || b.lastSlot < -1 || b.lastSlot >= kBattleReports)
            return "battleReportSide";
    return nullptr;
}

const char* findBadIndex(const GameRecord& r, int width, int height) {
    // The counts come first because they bound the loops below; a bad one would run past its
    // table.
    if (findBadCount(r)) return findBadCount(r);
    auto onMap = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    auto city = [&](int c) { return c >= -1 && c < r.nCity; };
    for (int a = 0; a < r.nArmy; ++a) {
        const ArmyRecord& army = r.Army[a];
        // nArmy only marks the highest slot ever used, so free slots can lie below it.
        if (!army.inUse()) continue;
        if (army.owner() > kNoSide) return "Army.owner";
        // With x at -1 or -2 the army is off the map and y is not judged.
        if (!onMap(army.x, army.y) && !(army.x >= -2 && army.x < 0)) return "Army.square";
        if (army.isHero() && army.heroIndex() >= kHeroes) return "Army.hero";
    }
    for (int c = 0; c < r.nCity; ++c) {
        if (r.City[c].owner > kNoSide) return "City.owner";
        if (!onMap(r.City[c].x, r.City[c].y)) return "City.square";
    }
    for (int i = 0; i < r.nRuin; ++i)
        if (!onMap(r.Ruin[i].x, r.Ruin[i].y)) return "Ruin.square";
    for (int i = 0; i < r.nSite; ++i)
        if (!onMap(r.Site[i].x, r.Site[i].y)) return "Site.square";
    for (int i = 0; i < r.nItem; ++i) {
        const ItemRecord& item = r.Item[i];
        // The state decides what holder indexes: a hero in state 1, a ruin in state 2. In state 3
        // the item's square is judged instead.
        if (item.state() == 1 && (item.holder < 0 || item.holder >= kHeroes)) return "Item.holder";
        if (item.state() == 2 && (item.holder < 0 || item.holder >= r.nRuin)) return "Item.holder";
        if (item.state() == 3 && !onMap(item.x, item.y)) return "Item.square";
    }
    for (const SideRecord& side : r.Side)
        if (!city(side.capital) || !city(side.homeCity)) return "Side.capital";
    for (const DiplomacyRecord& d : r.Diplomacy)
        for (uint8_t state : d.state)
            if (state > 2) return "Diplomacy.state";
    return nullptr;
}

void writeGameRecord(tavr::ByteWriter& out, const GameRecord& r) { out.record(r); }

bool readGameRecord(tavr::ByteReader& in, GameRecord& out) {
    // Read into a scratch copy so that a refused record changes nothing.
    auto scratch = std::make_unique<GameRecord>();
    // A short read ends here before any count is looked at.
    if (!in.record(*scratch) || findBadCount(*scratch)) return false;
    std::memcpy(&out, scratch.get(), sizeof out);
    return true;
}
