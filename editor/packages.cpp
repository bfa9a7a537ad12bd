#include "editor/packages.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "editor/boxes.h"
#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "game/state/data_dir.h"
#include "game/state/effect.h"
#include "game/state/hero_set.h"
#include "game/state/item_files.h"
#include "game/state/misc_file.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/state/text_format.h"

namespace editor {
namespace {

constexpr int kNoticeTitle = 24;
constexpr int kNotOpenedText = 25;
constexpr int kPackageTitle = 120;
constexpr int kWrittenText = 121;
constexpr int kInstalledText = 122;
constexpr int kNotWrittenText = 123;
constexpr int kNotPackageText = 124;
constexpr int kReplaceScenarioText = 125;
constexpr int kLinkText = 160;
constexpr int kAnswerNo = -3;
constexpr size_t kFolderMax = 8;

// The ability of a hero set that offers a spell.
constexpr int16_t kSpellAbility = 20;

PackageImportSettings gSettings;

bool listed(const char* list, const char* name) {
    if (!name || !*name) return false;
    xcLineFile f(list, xFILE_READ, 0, 80);
    if (!f.xOpen(list, xFILE_READ, 0)) return false;
    char line[80];
    while (f.xReadLine(line, 79) >= 0)
        if (strcasecmp(line, name) == 0) return true;
    return false;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A type name from a scenario's file that may name a file.
bool usableName(const std::string& name) { return !name.empty() && isPlainName(name.c_str()); }
// A name field of a record read whole: its text when it ends within the
// field, else nothing.
template <size_t N>
std::string endedName(const char (&field)[N]) {
    return rec::nameTerminated(field) ? rec::nameOf(field) : std::string();
}

void appendEntry(std::vector<uint8_t>& out, const std::string& path, const std::vector<uint8_t>& contents, int32_t end) {
    PackageEntry e{};
    rec::setName(e.path, path.c_str());
    e.length = int32_t(contents.size());
    e.end = end;
    tavr::ByteWriter w(out);
    w.record(e);
    out.insert(out.end(), contents.begin(), contents.end());
}

void packPicture(PackageBytes& package, const std::string& base) {
    if (fileExists(base + ".BMP")) packFile(package, base + ".BMP");
    else packFile(package, base + ".PCX");
}

void notice(int first, const std::string& second) {
    showEditorNotice(xTextTable.xGetText(first, 0), second.c_str(), 0, 0);
}

// The kinds of type files a package may carry.
struct TypeFolder {
    const char* word;
    std::vector<const char*> extensions;
    bool (*standard)(const char*);
    int question;
    bool PackageImportSettings::*replace;
};
const TypeFolder kTypeFolders[] = {
    {"ARMY", {".ARM", ".BMP", ".PCX", ".SHP"}, isStandardArmy, 127, &PackageImportSettings::replaceArmies},
    {"HERO", {".HER", ".BMP", ".PCX"}, isStandardHero, 128, &PackageImportSettings::replaceHeroes},
    {"ITEMS", {".ITM"}, isStandardItem, 126, &PackageImportSettings::replaceItems},
    {"SITES", {".SIT", ".BMP", ".PCX", ".TXT"}, isStandardSite, 130, &PackageImportSettings::replaceSites},
    {"SPELL", {".SPL"}, isStandardSpell, 129, &PackageImportSettings::replaceSpells},
};

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (c == '\\') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

const TypeFolder* typeFolderOf(const std::string& word) {
    for (const TypeFolder& t : kTypeFolders)
        if (strcasecmp(word.c_str(), t.word) == 0) return &t;
    return nullptr;
}

// The type a file of a type folder belongs to: its name without the
// extension (and, for a hero set's picture, without the F or M).
std::string typeNameOf(const TypeFolder& t, const std::string& file) {
    const size_t dot = file.rfind('.');
    std::string base = file.substr(0, dot);
    const std::string ext = upper(file.substr(dot));
    if (std::string(t.word) == "HERO" && ext != ".HER" && !base.empty()) base.pop_back();
    return base;
}

bool entryPathFits(const std::string& path, const std::string& folder) {
    const std::vector<std::string> parts = splitPath(path);
    // Each part a whole name that stays as written ("MAP.DAT." and
    // "SCENARIO.DAT " are not the files they name).
    for (const std::string& p : parts)
        if (p.empty() || !isFolderName(p.c_str())) return false;
    if (strcasecmp(parts[0].c_str(), "SCENARIO") == 0)
        return parts.size() == 3 && strcasecmp(parts[1].c_str(), folder.c_str()) == 0;
    const TypeFolder* t = typeFolderOf(parts[0]);
    if (!t || parts.size() != 2) return false;
    const size_t dot = parts[1].rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = upper(parts[1].substr(dot));
    return std::any_of(t->extensions.begin(), t->extensions.end(), [&](const char* e) { return ext == e; }) &&
           !typeNameOf(*t, parts[1]).empty();
}

// Every type a scenario folder's files name (a type several sides use, once
// for each use), in the order a package carries them: each side's army types
// and hero sets with the spells its hero sets offer, the items, the site
// kinds of MISC.DAT (given). SIDES.DAT and ITEM.DAT are read by the game's
// readers: false, with the reader's error text, when one of them is there
// but short (the types of the whole records read before it are given all
// the same); a file that is not there names nothing.
enum class TypeKind { Army, Hero, Spell, Item, Site };
bool forEachTypeUse(const std::string& dir, const MiscFileRecord& misc,
                    const std::function<void(TypeKind, const std::string&)>& use) {
    bool whole = true;
    // Each side's army types and hero sets, and the spells its hero sets offer.
    SidesFileRecord sides[kSidesWithNeutral];
    rec::RecordReader sidesFile;
    int sidesRead = 0;
    if (sidesFile.openIfPresent((dir + "\\SIDES.DAT").c_str(), 0)) {
        sidesRead = readSidesRecords(sidesFile, sides);
        whole = sidesRead == kSidesWithNeutral;
    } else if (sidesFile.refused()) {
        whole = false;
    }
    for (int s = 0; s < sidesRead; ++s) {
        const SideArmySet& set = sides[s].armySet;
        std::vector<std::string> armies;
        for (const auto& n : set.regular) armies.push_back(rec::nameOf(n));
        for (const auto& n : set.group4) armies.push_back(rec::nameOf(n));
        for (const auto& n : set.group3) armies.push_back(rec::nameOf(n));
        armies.push_back(rec::nameOf(set.special));
        for (const std::string& army : armies)
            if (usableName(army)) use(TypeKind::Army, army);
        for (const auto& field : set.heroType) {
            const std::string name = rec::nameOf(field);
            if (!usableName(name)) continue;
            use(TypeKind::Hero, name);
            // A hero set file that is missing or short offers no spells.
            HeroSetRecord her;
            if (!readHeroSetFile(name.c_str(), her)) continue;
            for (const EffectRecord& a : her.ability) {
                const std::string spell = endedName(a.name);
                if (a.opcode == kSpellAbility && usableName(spell)) use(TypeKind::Spell, spell);
            }
        }
    }
    auto named = [&](TypeKind kind, const char (&field)[9]) {
        const std::string name = endedName(field);
        if (usableName(name)) use(kind, name);
    };
    // The scenario's item lists.
    rec::RecordReader itemFile;
    ItemListFile items;
    if (itemFile.openIfPresent((dir + "\\ITEM.DAT").c_str(), 0)) {
        if (readItemListFile(itemFile, items)) {
            for (const auto& n : items.always) named(TypeKind::Item, n);
            for (const auto& n : items.chance) named(TypeKind::Item, n);
            for (const auto& n : items.special) named(TypeKind::Item, n);
        } else {
            whole = false;
        }
    } else if (itemFile.refused()) {
        whole = false;
    }
    // The site kinds.
    for (const auto& n : misc.siteKind) named(TypeKind::Site, n);
    return whole;
}

// MISC.DAT of a scenario folder by the game's reader; false when it is
// missing or short (short: with the reader's error text).
bool readMiscRecord(const std::string& dir, MiscFileRecord& out) {
    rec::RecordReader f;
    return f.openIfPresent((dir + "\\MISC.DAT").c_str(), 0) && ::readMiscRecord(f, out);
}

// The types the scenarios under SCENARIO\ other than `folder` use (others),
// or `folder` alone uses (not others), as "WORD\NAME" in capitals (WORD the
// type's folder).
std::set<std::string> typesScenariosUse(const std::string& folder, bool others) {
    static const char* const words[] = {"ARMY", "HERO", "SPELL", "ITEMS", "SITES"};
    std::set<std::string> out;
    for (const plat::DirEntry& e : plat::findFiles("SCENARIO\\*.*")) {
        const bool same = strcasecmp(e.name.c_str(), folder.c_str()) == 0;
        if (!e.isDir || e.name == "." || e.name == ".." || same == others || !isPlainName(e.name.c_str()))
            continue;
        const std::string dir = "SCENARIO\\" + e.name;
        // What a damaged scenario's files name is taken as far as it is read.
        MiscFileRecord misc{};
        if (!readMiscRecord(dir, misc)) misc = MiscFileRecord{};
        forEachTypeUse(dir, misc, [&](TypeKind kind, const std::string& name) {
            out.insert(std::string(words[int(kind)]) + "\\" + upper(name));
        });
    }
    return out;
}

// Paths already answered in this installation, and the answer.
std::map<std::string, bool> gAnswered;

}  // namespace

bool isStandardArmy(const char* name) { return listed("EdData\\Army.Lst", name); }
bool isStandardHero(const char* name) { return listed("EdData\\Hero.Lst", name); }
bool isStandardSpell(const char* name) { return listed("EdData\\Spell.Lst", name); }
bool isStandardSite(const char* name) { return listed("EdData\\Site.Lst", name); }
bool isStandardItem(const char* name) { return listed("EdData\\Item.Lst", name); }

bool fileExists(const std::string& path) { return plat::fileExists(path); }

void packFile(PackageBytes& package, const std::string& path) {
    std::vector<uint8_t> contents;
    if (path.size() >= sizeof(PackageEntry::path)) return;
    if (plat::isSymbolicLink(path)) {
        if (std::find(package.leftOut.begin(), package.leftOut.end(), path) == package.leftOut.end())
            package.leftOut.push_back(path);
        return;
    }
    bool tooLarge = false;
    if (!plat::readWholeFile(path, contents, kPackageMaxBytes, &tooLarge)) {
        if (tooLarge && package.tooLarge.empty()) package.tooLarge = path;
        else if (!tooLarge && package.refused.empty() && plat::pathTaken(path)) package.refused = path;
        return;
    }
    appendEntry(package.bytes, path, contents, 0);
    package.paths.push_back(path);
}

void packArmyFiles(PackageBytes& package, const char* name) {
    const std::string base = std::string("ARMY\\") + name;
    packFile(package, base + ".ARM");
    packPicture(package, base);
    packFile(package, base + ".SHP");
}

void packHeroSetFiles(PackageBytes& package, const char* name) {
    const std::string base = std::string("HERO\\") + name;
    packFile(package, base + ".HER");
    packPicture(package, base + "F");
    packPicture(package, base + "M");
}

void packSpellFiles(PackageBytes& package, const char* name) { packFile(package, std::string("SPELL\\") + name + ".SPL"); }

void packSiteFiles(PackageBytes& package, const char* name) {
    const std::string base = std::string("SITES\\") + name;
    packFile(package, base + ".SIT");
    packPicture(package, base);
    packFile(package, base + ".TXT");
}

void packItemFiles(PackageBytes& package, const char* name) { packFile(package, std::string("ITEMS\\") + name + ".ITM"); }

bool layScenarioPackage(const char* folder, PackageBytes& out) {
    out = PackageBytes{};
    if (!folder || !*folder || std::strlen(folder) > kFolderMax || !isPlainName(folder)) return false;
    const std::string dir = std::string("SCENARIO\\") + folder;
    ScenarioHeader header;
    MiscFileRecord misc;
    if (!readScenarioHeaderFile(dir + "\\SCENARIO.DAT", header)) return false;
    if (!readMiscRecord(dir, misc)) return false;

    PackageHeader h{};
    rec::setName(h.magic, kPackageMagic);
    rec::setName(h.folder, folder);
    rec::setName(h.name, rec::nameOf(header.name).c_str());
    tavr::ByteWriter(out.bytes).record(h);

    // A scenario whose sides or items are damaged is not packed: what it
    // names is not known whole.
    const bool named = forEachTypeUse(dir, misc, [&](TypeKind kind, const std::string& name) {
        switch (kind) {
            case TypeKind::Army:
                if (!isStandardArmy(name.c_str())) packArmyFiles(out, name.c_str());
                break;
            case TypeKind::Hero:
                if (!isStandardHero(name.c_str())) packHeroSetFiles(out, name.c_str());
                break;
            case TypeKind::Spell:
                if (!isStandardSpell(name.c_str())) packSpellFiles(out, name.c_str());
                break;
            case TypeKind::Item:
                if (!isStandardItem(name.c_str())) packItemFiles(out, name.c_str());
                break;
            case TypeKind::Site:
                if (!isStandardSite(name.c_str())) packSiteFiles(out, name.c_str());
                break;
        }
    });
    if (!named) {
        out = PackageBytes{};
        return false;
    }
    // The scenario folder's own files (a link that leads nowhere named too).
    for (const plat::DirEntry& e : plat::findFiles(dir + "\\*.*", true))
        if (!e.isDir || e.isLink) packFile(out, dir + "\\" + e.name);
    appendEntry(out.bytes, "", {}, 1);
    // A package that would lack a file the folder holds is not written.
    if (!out.refused.empty()) {
        readError(kReadFileRefused, out.refused.c_str());
        out = PackageBytes{};
        return false;
    }
    // A package the reader would refuse is not written.
    if (!out.tooLarge.empty() || out.bytes.size() > kPackageMaxBytes) {
        readError(kReadFileTooLarge, (out.tooLarge.empty() ? std::string(folder) + ".t3s" : out.tooLarge).c_str());
        out = PackageBytes{};
        return false;
    }
    return true;
}

bool writeScenarioPackage(const char* folder) {
    PackageBytes package;
    const std::string file = std::string(folder ? folder : "") + ".t3s";
    clearLoadErrorText();
    if (!layScenarioPackage(folder, package) ||
        !plat::writeFileAtomic(file, package.bytes.data(), package.bytes.size())) {
        // The second line says which file of the scenario was refused.
        const std::string reason = loadErrorText();
        showEditorNotice(xTextTable.xGetText(kNotWrittenText, 0), reason.empty() ? nullptr : reason.c_str(), 0, 0);
        return false;
    }
    const std::string written = formatTextFields(xTextTable.xGetText(kWrittenText, 0), {file});
    if (package.leftOut.empty()) {
        notice(kPackageTitle, written);
        return true;
    }
    // The links by their file names, the written text above them.
    std::string links, paths;
    for (const std::string& p : package.leftOut) {
        links += (links.empty() ? "" : ", ") + p.substr(p.rfind('\\') + 1);
        paths += (paths.empty() ? "" : ", ") + p;
    }
    xLog(0, "package %s: links left out: %s\n", file.c_str(), paths.c_str());
    const std::string leftOut = formatTextFields(xTextTable.xGetText(kWrittenText, 1), {links});
    showEditorNotice(written.c_str(), leftOut.c_str(), 0, 0);
    return true;
}

PackageImportSettings& packageImportSettings() { return gSettings; }

bool readPackageHeader(tavr::ByteReader& in, PackageHeader& out) {
    PackageHeader h;
    if (!in.record(h)) return false;
    if (strncasecmp(h.magic, kPackageMagic, sizeof h.magic) != 0) return false;
    if (!rec::nameTerminated(h.folder)) return false;
    const std::string folder = rec::nameOf(h.folder);
    if (folder.empty() || folder.size() > kFolderMax || !isFolderName(folder.c_str())) return false;
    h.name[sizeof h.name - 1] = 0;
    out = h;
    return true;
}

bool readPackageHeaderFile(const std::string& file, PackageHeader& out) {
    if (!isPlainName(file.c_str())) return false;
    plat::NativeFile f;
    uint8_t bytes[sizeof(PackageHeader)];
    if (!f.open(file, plat::OpenAccess::Read) || f.read(bytes, sizeof bytes) != sizeof bytes) return false;
    tavr::ByteReader in(bytes, sizeof bytes);
    return readPackageHeader(in, out);
}

bool checkScenarioPackage(const std::vector<uint8_t>& bytes, CheckedPackage& out) {
    out = CheckedPackage{};
    tavr::ByteReader in(bytes);
    PackageHeader h;
    if (!readPackageHeader(in, h)) return false;
    const std::string folder = rec::nameOf(h.folder);
    out.folder = folder;
    out.name = rec::nameOf(h.name);
    for (;;) {
        PackageEntry e;
        if (!in.record(e)) return false;  // no end entry
        if (e.end != 0) return true;
        if (strnlen(e.path, sizeof e.path) >= sizeof e.path) return false;
        if (e.length < 0 || size_t(e.length) > in.remaining()) return false;
        const std::string path(e.path);
        if (!entryPathFits(path, folder)) return false;
        const size_t offset = in.pos();
        const std::vector<std::string> parts = splitPath(path);
        if (parts.size() == 3 && strcasecmp(parts[2].c_str(), "SCENARIO.DAT") == 0) {
            // The header must be whole and name the folder it goes to.
            const std::vector<uint8_t> head(bytes.begin() + long(offset), bytes.begin() + long(offset + size_t(e.length)));
            ScenarioHeader header;
            if (!readScenarioHeaderBytes(head, header) ||
                strcasecmp(rec::nameOf(header.folder).c_str(), folder.c_str()) != 0)
                return false;
        }
        out.files.push_back({path, offset, size_t(e.length)});
        in.skip(size_t(e.length));
    }
}

int readScenarioPackage(const char* file) {
    std::vector<uint8_t> bytes;
    plat::NativeFile f;
    const std::string path = file ? file : "";
    if (!isPlainName(path.c_str()) || !f.open(path, plat::OpenAccess::Read)) {
        notice(kNoticeTitle, xTextTable.xGetText(kNotOpenedText, 0));
        return 0;
    }
    f.close();
    CheckedPackage package;
    bool tooLarge = false;
    if (!plat::readWholeFile(path, bytes, kPackageMaxBytes, &tooLarge) || !checkScenarioPackage(bytes, package)) {
        // A file larger than any package is named, and nothing is read.
        if (tooLarge) readError(kReadFileTooLarge, path.c_str());
        notice(kNoticeTitle, tooLarge ? loadErrorText() : xTextTable.xGetText(kNotPackageText, 0));
        return 0;
    }

    // Nothing is written through a symbolic link, which may lead outside
    // the game folder: a link on the way to any file of the package (the
    // scenario's folder, a type folder, a file's own place) is named and
    // nothing is installed.
    const std::string dir = "SCENARIO\\" + package.folder;
    std::vector<std::string> targets{dir};
    for (const PackagedFile& p : package.files) targets.push_back(p.path);
    for (const std::string& target : targets)
        if (const std::string link = plat::linkOnPath(target); !link.empty()) {
            xLog(0, "package %s: %s is a link; nothing is installed\n", path.c_str(), link.c_str());
            const std::string named = formatTextFields(xTextTable.xGetText(kLinkText, 0), {link});
            showEditorNotice(named.c_str(), xTextTable.xGetText(kLinkText, 1), 0, 0);
            return 0;
        }

    gAnswered.clear();
    bool install = true;
    if (fileExists(dir + "\\SCENARIO.DAT")) {
        // What ships with the game is never replaced.
        if (isStandardScenario(package.folder.c_str())) install = false;
        else if (!gSettings.replaceScenario) {
            const std::string line = formatTextFields(xTextTable.xGetText(kReplaceScenarioText, 1), {package.name});
            install = askEditorQuestion(xTextTable.xGetText(kReplaceScenarioText, 0), line.c_str(),
                                        xTextTable.xGetText(kReplaceScenarioText, 2),
                                        xTextTable.xGetText(kReplaceScenarioText, 3), nullptr, nullptr, false,
                                        true) != kAnswerNo;
        }
    }
    // Nothing of a declined scenario is written: its type files come only
    // with it.
    if (!install) return 0;
    plat::makeDir("SCENARIO");
    plat::makeDir(dir);
    // The replace settings stand for the type files of the scenario being
    // replaced alone: a type file another scenario uses, or one no scenario
    // uses (the user's own, perhaps), is replaced only when the user says so.
    const std::set<std::string> usedElsewhere = typesScenariosUse(package.folder, true);
    const std::set<std::string> usedHere = typesScenariosUse(package.folder, false);
    for (const PackagedFile& p : package.files) {
        const std::vector<std::string> parts = splitPath(p.path);
        bool write = true;
        if (const TypeFolder* t = typeFolderOf(parts[0])) {
            const std::string key = upper(p.path);
            const std::string type = typeNameOf(*t, parts[1]);
            if (t->standard(type.c_str())) write = false;
            else if (gAnswered.count(key)) write = gAnswered[key];
            else if (!fileExists(p.path)) write = true;
            else if (const std::string use = std::string(t->word) + "\\" + upper(type);
                     gSettings.*(t->replace) && usedHere.count(use) && !usedElsewhere.count(use))
                write = true;
            else {
                const std::string line = formatTextFields(xTextTable.xGetText(t->question, 1), {p.path});
                write = askEditorQuestion(xTextTable.xGetText(t->question, 0), line.c_str(),
                                          xTextTable.xGetText(t->question, 2), xTextTable.xGetText(t->question, 3),
                                          nullptr, nullptr, false, true) != kAnswerNo;
            }
            gAnswered[key] = write;
            if (write) plat::makeDir(t->word);
        }
        if (write && !plat::writeFileAtomic(p.path, bytes.data() + p.offset, p.length))
            reportEditorFileNotWritten(p.path.c_str());
    }
    notice(kPackageTitle, xTextTable.xGetText(kInstalledText, 0));
    return 1;
}

void resetPackages() {
    gSettings = PackageImportSettings{};
    gAnswered.clear();
}

}  // namespace editor
