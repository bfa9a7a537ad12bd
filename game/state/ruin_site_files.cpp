/*
 * Loads the ruin and site kinds with their pictures, and turns the placing records of RUIN.DAT and
 * SITE.DAT into the game's ruins and sites. Both placing files go through the same templates:
 * readPlaces checks a whole file before any record is used, and layPlaces lays out the count and
 * records for saving. readRuinFile and readSiteFile then choose among the checked records by
 * percent roll and name, and fill the tables in g. The type readers find their files by the kind
 * names already in g, so those names must be set first.
 */
#include "game/state/ruin_site_files.h"

#include <strings.h>

#include <string>

#include "engine/core/dice.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"

namespace {

// A percent of 100 or more passes without drawing a die. Otherwise 30 passes on rolls 1 to 30, and
// 0 or less never passes.
bool passesRoll(int16_t percent) { return percent >= 100 || xRollDice(1, 100, 0) <= percent; }

// `n` is the number of entries filled so far, so only places already accepted are compared.
template <class Table>
bool nameTaken(const Table* table, int n, const char (&name)[16]) {
    for (int i = 0; i < n; ++i)
        if (strncasecmp(table[i].name, name, sizeof name) == 0) return true;
    return false;
}

// The checks every placing record passes before it is looked at.
template <class Record>
bool placeFits(rec::RecordReader& f, const Record& r) {
    if (!f.name(r.name)) return false;
    if (r.kind > 7 || !mapCellAt(r.x, r.y)) {
        // A bad kind or square is recorded on the reader itself, so callers need only pass the
        // failure on.
        f.fail(kReadShortRecord);
        return false;
    }
    return true;
}

// The bytes no reader takes are written as zeros; a ruin's three flags at
// 160-162, which no reader takes either, as 1 each, as every writer of the
// file has them.
void clearUnused(RuinFileRecord& r) {
    r.spare145 = 0;
    r.spare165 = 0;
    r.flags[0] = r.flags[1] = r.flags[2] = 1;
}
void clearUnused(SiteFileRecord& s) {
    s.spare145 = 0;
    s.spare153 = 0;
}

template <class Record>
bool layPlaces(rec::RecordWriter& w, const std::vector<Record>& places, int room) {
    // The size is tested before the first write, so a list that is too long leaves the writer
    // untouched.
    if (int(places.size()) > room) return false;
    w.count(int16_t(places.size()));
    // Each record is taken by value, so clearing its unused bytes does not alter the caller's
    // list.
    for (Record r : places) {
        clearUnused(r);
        w.record(r);
    }
    return true;
}

}  // namespace

namespace {

// Reads "<name><ext>" over a type record.
template <class T>
int readTypeFile(const std::string& name, const char* ext, int kind, T& out) {
    rec::RecordReader f;
    return f.open((name + ext).c_str(), kind) && f.header(out) ? 1 : 0;
}

}  // namespace

int readRuinType(const std::string& kindName, RuinType& out) { return readTypeFile(kindName, ".RUI", kFolderRuins, out); }
int readSiteType(const std::string& kindName, SiteType& out) { return readTypeFile(kindName, ".SIT", kFolderSites, out); }

int readRuinTypes() {
    for (RuinType& t : g.ruinType) {
        // The name is copied out before the read, because readRuinType reads over the same record.
        std::string name = rec::nameOf(t.name);
        // Unnamed kinds are skipped. The first failure stops the loop, leaving earlier kinds read
        // and the pictures not reloaded.
        if (!name.empty() && !readRuinType(name, t)) return 0;
    }
    loadRuinPictures();
    return 1;
}

void loadRuinPictures() { loadRuinPictures(g.ruinType); }

void loadRuinPictures(const RuinType (&kinds)[kRuinKinds]) {
    pictures().empty(kBitmapRuinKinds);
    for (int k = 0; k < kRuinKinds; ++k) {
        std::string name = rec::nameOf(kinds[k].name);
        // A kind without a name or a loadable picture leaves its column empty, and the others keep
        // their positions.
        if (name.empty() || !pictures().load(kBitmapScratch, name.c_str(), kFolderRuins)) continue;
        // The cells lie side by side in the source and are stacked in the target. Kind 2, for
        // example, gets column x = 175, with its cells at y = 1, 90 and 179.
        for (int cell = 0; cell < 3; ++cell)
            pictures().copy(kBitmapScratch, 1 + 87 * cell, 1, 86, 88, kBitmapRuinKinds, 87 * k + 1, 1 + 89 * cell);
    }
}

int readSiteTypes() {
    for (SiteType& t : g.siteType) {
        std::string name = rec::nameOf(t.name);
        if (!name.empty() && !readSiteType(name, t)) return 0;
    }
    loadSitePictures();
    return 1;
}

void loadSitePictures() { loadSitePictures(g.siteType); }

void loadSitePictures(const SiteType (&kinds)[kSiteKinds]) {
    pictures().empty(kBitmapSiteKinds);
    for (int k = 0; k < kSiteKinds; ++k) {
        std::string name = rec::nameOf(kinds[k].name);
        if (name.empty() || !pictures().load(kBitmapScratch, name.c_str(), kFolderSites)) continue;
        // Site cells have no border between them: cell 1 is taken from x = 48 and goes to y = 192,
        // below cell 0 in the kind's own 48-wide column.
        for (int cell = 0; cell < 2; ++cell)
            pictures().copy(kBitmapScratch, 48 * cell, 0, 48, 192, kBitmapSiteKinds, 48 * k, 192 * cell);
    }
}

int readRuinFile() {
    // Clearing the count first means that an absent or faulty file leaves no ruins from an earlier
    // load.
    g.nRuin = 0;
    rec::RecordReader f;
    // An absent file is a valid scenario without ruins; a refused one is an error.
    if (!f.openIfPresent("RUIN.DAT", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<RuinFileRecord> records;
    if (!readRuinFileRecords(f, records)) return 0;
    for (int i = 0; i < int(records.size()); ++i) {
        const RuinFileRecord& r = records[size_t(i)];
        // The roll comes before the name check, so a record below 100 percent draws a die even
        // when its name is taken. Records sharing a name act as alternatives: if the first fails
        // its roll, the second can still be placed.
        if (!passesRoll(r.percent) || nameTaken(g.Ruin, g.nRuin, r.name)) continue;
        RuinRecord& ruin = g.Ruin[g.nRuin];
        ruin = RuinRecord{};
        ruin.x = r.x;
        ruin.y = r.y;
        rec::copyName(ruin.name, r.name);
        rec::copyName(ruin.text, r.text);
        ruin.kind = r.kind;
        // These are starting values: setUpRuinContents decides the guardian, and initRuinKnowledge
        // takes hidden ruins away from the sides.
        ruin.guardian = -1;
        ruin.knownBy = 0xFF;
        // This is the position in the file, not in g.Ruin. If record 0 is skipped, record 1
        // becomes ruin 0 with fileIndex 1, and readRuinSetup needs that 1 to find its record
        // again.
        ruin.fileIndex = int16_t(i);
        ++g.nRuin;
    }
    return 1;
}

namespace {

int readPlaceCount(rec::RecordReader& f, int16_t& out, int room) { return f.count(out, room, kReadFileShort) ? 1 : 0; }

template <class Record>
int readPlaces(rec::RecordReader& f, std::vector<Record>& out, int room) {
    out.clear();
    int16_t n;
    if (!readPlaceCount(f, n, room)) return 0;
    // The count has been checked against `room` by now, so it can size the vector. Records gather
    // in this local and move to `out` only when all have passed.
    std::vector<Record> records(static_cast<size_t>(n));
    for (Record& r : records)
        if (!f.record(r) || !placeFits(f, r)) return 0;
    out = std::move(records);
    return 1;
}

}  // namespace

int readRuinFileRecords(rec::RecordReader& f, std::vector<RuinFileRecord>& out) { return readPlaces(f, out, kRuins); }
int readSiteFileRecords(rec::RecordReader& f, std::vector<SiteFileRecord>& out) { return readPlaces(f, out, kSites); }
int readRuinFileCount(rec::RecordReader& f, int16_t& out) { return readPlaceCount(f, out, kRuins); }

int readSiteFile() {
    g.nSite = 0;
    rec::RecordReader f;
    if (!f.openIfPresent("SITE.DAT", kFolderScenario)) return f.refused() ? 0 : 1;
    std::vector<SiteFileRecord> records;
    if (!readSiteFileRecords(f, records)) return 0;
    for (const SiteFileRecord& r : records) {
        if (!passesRoll(r.percent) || nameTaken(g.Site, g.nSite, r.name)) continue;
        SiteRecord& site = g.Site[g.nSite];
        site = SiteRecord{};
        site.x = r.x;
        site.y = r.y;
        rec::copyName(site.name, r.name);
        rec::copyName(site.text, r.text);
        site.kind = r.kind;
        // A site takes its state straight from the record and keeps no file index.
        site.state = r.state;
        ++g.nSite;
    }
    return 1;
}

bool layRuinFile(rec::RecordWriter& w, const std::vector<RuinFileRecord>& ruins) { return layPlaces(w, ruins, kRuins); }

bool writeRuinFile(const std::vector<RuinFileRecord>& ruins) {
    rec::RecordWriter w;
    return layRuinFile(w, ruins) && w.save("RUIN.DAT", kFolderScenario);
}

bool laySiteFile(rec::RecordWriter& w, const std::vector<SiteFileRecord>& sites) { return layPlaces(w, sites, kSites); }

bool writeSiteFile(const std::vector<SiteFileRecord>& sites) {
    rec::RecordWriter w;
    return laySiteFile(w, sites) && w.save("SITE.DAT", kFolderScenario);
}

bool writeRuinType(const char* kindName, const RuinType& t) {
    // A null or empty name is refused, as it would otherwise make a file named by the extension
    // alone.
    return kindName && *kindName && rec::saveRecordFile(std::string(kindName) + ".RUI", kFolderRuins, t);
}

bool writeSiteType(const char* kindName, const SiteType& t) {
    return kindName && *kindName && rec::saveRecordFile(std::string(kindName) + ".SIT", kFolderSites, t);
}
