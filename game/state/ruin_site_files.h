// The ruin and site kinds' type files ("%s.RUI" in RUINS, "%s.SIT" in SITES)
// with their pictures, and RUIN.DAT and SITE.DAT of the scenario folder,
// which place the ruins and sites. The kinds' names come from MISC.DAT; the
// places are read after MAP.DAT, so that each can be checked against the map.
#pragma once
#include <string>
#include <vector>

#include "game/state/record_io.h"
#include "game/state/ruin.h"
#include "game/state/site.h"

// The one reader of a ruin kind's type file "<kind>.RUI" (10 bytes) and
// of a site kind's "<kind>.SIT" (46 bytes), over `out`: 20 missing, 21
// short; 1 or 0 with the error text set.
int readRuinType(const std::string& kindName, RuinType& out);
int readSiteType(const std::string& kindName, SiteType& out);
// Reads the 10-byte type of every named ruin kind, then its pictures. 20
// missing, 21 short; 1 or 0.
int readRuinTypes();
// Empties bitmap 79 and copies each named kind's three cells into it (of
// the game's kinds, or of the given ones).
void loadRuinPictures();
void loadRuinPictures(const RuinType (&kinds)[kRuinKinds]);
// Reads the 46-byte type of every named site kind, then its pictures.
int readSiteTypes();
// Empties bitmap 80 and copies each named kind's two cells into it.
void loadSitePictures();
void loadSitePictures(const SiteType (&kinds)[kSiteKinds]);

// Reads RUIN.DAT into g.Ruin: no file, no ruins. Each record passes its
// percent roll (1..100, shared dice) or is skipped, as is one whose name a
// ruin already taken bears (case ignored). 21 a short count, 22 a count above
// 50, 23 a short record, a kind above 7, a square off the map or a name
// without its terminator. 1 or 0.
int readRuinFile();
// The same for SITE.DAT into g.Site.
int readSiteFile();
// The records of an opened RUIN.DAT or SITE.DAT, checked as above against
// the map of gMapHeader; 1, or 0 with the error text set (nothing in `out`).
int readRuinFileRecords(rec::RecordReader& f, std::vector<RuinFileRecord>& out);
int readSiteFileRecords(rec::RecordReader& f, std::vector<SiteFileRecord>& out);
// The count that opens an opened RUIN.DAT, checked as above (21 short, 22
// negative or above 50); 1, or 0 with the error text set.
int readRuinFileCount(rec::RecordReader& f, int16_t& out);

// Writers of the two files (at most 50 records) and of the type files.
bool layRuinFile(rec::RecordWriter& w, const std::vector<RuinFileRecord>& ruins);
bool writeRuinFile(const std::vector<RuinFileRecord>& ruins);
bool laySiteFile(rec::RecordWriter& w, const std::vector<SiteFileRecord>& sites);
bool writeSiteFile(const std::vector<SiteFileRecord>& sites);
bool writeRuinType(const char* kindName, const RuinType& t);
bool writeSiteType(const char* kindName, const SiteType& t);
