// Scenario packages "<name>.t3s": one scenario folder and the type files it
// uses that do not ship with the game, as one file for another game folder.
// A package comes from outside: it is read whole and checked before
// anything is written, nothing in it may write outside its scenario folder
// and the five type folders, and nothing that ships with the game (a name
// on an EdData\*.Lst) is replaced by it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavr {
class ByteReader;
}

namespace editor {

inline constexpr int32_t kPackageImportPopup = 28;
inline constexpr const char* kPackageMagic = "Thanegar 3 Scenario File 2.00";
// The largest package read.
inline constexpr size_t kPackageMaxBytes = size_t(64) << 20;

#pragma pack(push, 1)
struct PackageHeader {
    char magic[32];
    char folder[9];
    char name[32];  // the scenario's name (SCENARIO.DAT +56)
};
struct PackageEntry {
    char path[80];   // from the game folder, e.g. "ITEMS\SWORD.ITM"
    int32_t length;  // the bytes that follow
    int32_t end;     // 0 a file, else the end
};
#pragma pack(pop)
static_assert(sizeof(PackageHeader) == 73);
static_assert(sizeof(PackageEntry) == 88);

// Whether a name is a line of EdData\Army.Lst, Hero.Lst, Spell.Lst,
// Site.Lst or Item.Lst (any case; lines up to 79 characters). A missing
// list makes every name non-standard.
bool isStandardArmy(const char* name);
bool isStandardHero(const char* name);
bool isStandardSpell(const char* name);
bool isStandardSite(const char* name);
bool isStandardItem(const char* name);

bool fileExists(const std::string& path);

// A package being laid out in memory.
struct PackageBytes {
    std::vector<uint8_t> bytes;
    std::vector<std::string> paths;    // the entries in order
    std::vector<std::string> leftOut;  // symbolic links, which may lead out of the game folder (or nowhere): not packed
    std::string tooLarge;              // a file larger than a package can hold, if any
    std::string refused;               // something there that is no file that can be read (a FIFO, a device), if any
};
// Appends the file under its path when it is a file (not a symbolic link)
// that can be read; a link is named in leftOut, a file larger than
// kPackageMaxBytes in tooLarge, anything else there that does not read
// (a FIFO, a device) in refused, and none of them is packed; a path where
// nothing lies is passed over.
void packFile(PackageBytes& package, const std::string& path);
// The files of one type: an army type (.ARM, its picture, its ship's .SHP),
// a hero set (.HER and the two pictures <name>F and <name>M), a spell
// (.SPL), a site type (.SIT, its picture, its .TXT), an item (.ITM). A
// picture is the .BMP, else the .PCX.
void packArmyFiles(PackageBytes& package, const char* name);
void packHeroSetFiles(PackageBytes& package, const char* name);
void packSpellFiles(PackageBytes& package, const char* name);
void packSiteFiles(PackageBytes& package, const char* name);
void packItemFiles(PackageBytes& package, const char* name);

// Lays out the package of SCENARIO\<folder>\: false without its
// SCENARIO.DAT or MISC.DAT, or (the error text naming the file) when a file
// or the whole is larger than a package can be.
bool layScenarioPackage(const char* folder, PackageBytes& out);
// Writes "<folder>.t3s" in the working folder (whole or not at all) and
// says so in a notice (text 121, with the links left out named, or 123 when
// it could not be written).
bool writeScenarioPackage(const char* folder);

// What the import popup's check boxes set, each time it opens: replace the
// scenario without asking (6, off); replace item (7), army (8), hero (9),
// site (11) and spell (12) files without asking (on).
struct PackageImportSettings {
    bool replaceScenario = false;
    bool replaceItems = true;
    bool replaceArmies = true;
    bool replaceHeroes = true;
    bool replaceSites = true;
    bool replaceSpells = true;
};
PackageImportSettings& packageImportSettings();

// One checked entry of a package.
struct PackagedFile {
    std::string path;
    size_t offset = 0;  // of the contents in the package
    size_t length = 0;
};
struct CheckedPackage {
    std::string folder;
    std::string name;
    std::vector<PackagedFile> files;
};
// The one reader of a package's header: false for a wrong magic or a
// folder that is not a folder name (isFolderName) of 1-8 characters; the
// name is ended within its field. From the start of the package's bytes,
// or of the file in the working folder (its first 73 bytes).
bool readPackageHeader(tavr::ByteReader& in, PackageHeader& out);
bool readPackageHeaderFile(const std::string& file, PackageHeader& out);

// Checks a whole package: false (nothing of it to be used) for a header
// readPackageHeader refuses, a path
// not ended within its field, a length past the end, no end entry, a path
// outside SCENARIO\<folder>\<name> and ARMY, HERO, ITEMS, SITES, SPELL\<name>
// with that kind's extensions, or a SCENARIO.DAT naming another folder.
bool checkScenarioPackage(const std::vector<uint8_t>& bytes, CheckedPackage& out);

// Installs a package: read and checked whole (notice 24 with 25 when it
// cannot be read, with 124 when it is not a sound package), then the
// scenario (unless declined; a standard scenario always is) and its type
// files, asking before replacing one where the settings say so or where
// another scenario uses that type; a declined scenario writes nothing, its
// type files neither. 1 installed, 0 declined or refused.
int readScenarioPackage(const char* file);

// Popup 28 (editor/package_import_list.cpp): every readable package of the
// working folder by scenario name; OK or a double click installs the chosen
// one. The settings start anew each time it opens.
uint16_t openPackageImportScreen();

void resetPackages();

}  // namespace editor
