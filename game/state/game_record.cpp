#include "game/state/game_record.h"

#include <cstring>
#include <memory>

#include "game/state/record_io.h"

GameRecord g;

void clearGameRecord() { std::memset(&g, 0, sizeof g); }

const char* findBadCount(const GameRecord& r) {
    auto side = [](int v) { return v >= -1 && v < kSides; };
    if (!rec::countFits(r.nCity, kCities)) return "nCity";
    if (!rec::countFits(r.nArmy, kArmySlots)) return "nArmy";
    if (!rec::countFits(r.nRuin, kRuins)) return "nRuin";
    if (!rec::countFits(r.nSite, kSites)) return "nSite";
    if (!rec::countFits(r.nItem, kItems)) return "nItem";
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        if (!rec::countFits(r.nArmyType[s], 8) || !rec::countFits(r.nGroup4Type[s], 4) ||
            !rec::countFits(r.nGroup3Type[s], 3) || !rec::countFits(r.nSpecialType[s], 1))
            return "nArmyType";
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

void writeGameRecord(tavr::ByteWriter& out, const GameRecord& r) { out.record(r); }

bool readGameRecord(tavr::ByteReader& in, GameRecord& out) {
    // Read into a scratch copy so that a refused record changes nothing.
    auto scratch = std::make_unique<GameRecord>();
    if (!in.record(*scratch) || findBadCount(*scratch)) return false;
    std::memcpy(&out, scratch.get(), sizeof out);
    return true;
}
