// SaveHeader: the 88 bytes that open every saved game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavr {
class ByteReader;
}

enum GameType : int16_t { kGameLocal = 0, kGameEmail = 1, kGameNetwork = 2, kGameCampaign = 3 };

#pragma pack(push, 1)
struct SaveHeader {
    char saveName[32];
    char fileName[40];         // the name the file was written under
    int16_t gameType;          // GameType
    uint8_t pad74[2];
    int32_t gameNumber;        // a roll of 1..10000; -1 before any game
    uint8_t saveNameSet;       // 1 once the game has been saved
    uint8_t continueCampaign;  // a campaign save to be continued
    int16_t campaignValue;     // the campaign's scenario number in a campaign game
    int16_t turnsToKeep;       // network saves kept; negative keeps all
    uint8_t pad86[2];
};
#pragma pack(pop)

static_assert(sizeof(SaveHeader) == 88);
static_assert(offsetof(SaveHeader, fileName) == 32);
static_assert(offsetof(SaveHeader, gameType) == 72);
static_assert(offsetof(SaveHeader, gameNumber) == 76);
static_assert(offsetof(SaveHeader, saveNameSet) == 80);
static_assert(offsetof(SaveHeader, continueCampaign) == 81);
static_assert(offsetof(SaveHeader, campaignValue) == 82);
static_assert(offsetof(SaveHeader, turnsToKeep) == 84);

// The running game's header: what the next save writes.
extern SaveHeader gSaveHeader;

// The two 32-bit words a saved game holds right after the header; a new
// game starts them at 0.
extern int32_t gSaveHeaderWords[2];

// The one reader of the header: its 88 bytes, both names ended within their
// fields and empty or a plain name, the game type 0-3. 0, or the variant of
// text 490 (21 short, 23 a name, 22 the game type) with `what` naming the
// item refused.
int readSaveHeader(tavr::ByteReader& in, SaveHeader& out, const char** what = nullptr);

// The bytes a file starts with, up to `most` (the header and what follows it
// that a caller looks at); false when the file cannot be opened.
bool readSaveFileStart(const std::string& path, size_t most, std::vector<uint8_t>& out);

// Where the saved games of a game type lie: the folder (with its closing
// backslash) and the extension: e-mail games EMAIL\ and .EML, network games
// NETSAVES\ and .SAV, every other game SAVES\ and .SAV. An e-mail turn's
// covering text lies beside its file, under the extension .TXT.
struct SaveFolder {
    const char* folder;
    const char* extension;
};
SaveFolder saveFolderOf(int gameType);
// The save folders' names without their backslash (SAVES, EMAIL, NETSAVES),
// each once: the folders start-up makes.
std::vector<std::string> saveFolderNames();
inline constexpr const char* kEmailCoverExtension = ".TXT";
// "<folder><name><extension>" of a game type; the caller checks the name.
std::string saveFileOf(int gameType, const std::string& name);

// One saved game of a folder as the save lists show it: the file's name
// without its extension, and what a list shows for it, the header's save
// name where the header is whole and its name equals the file's name
// ignoring case (the header's spelling), else the file's name. A file that
// cannot be opened or read is listed under its file name too: it is there,
// and a load of it says what is wrong.
struct SavedGameEntry {
    std::string file;
    std::string shown;
};
// The saved games of `folder` (with its closing "\\") whose names end in
// `extension` (".SAV" or ".EML"), in the order the folder search gives.
std::vector<SavedGameEntry> listSavedGames(const std::string& folder, const char* extension);
