/*
 * Reads and writes the small text record of a terrain word. Every entry point first checks the
 * word, since it becomes a file name; readers then share one helper that treats a short file like
 * a missing one.
 */
#include "game/state/terrain_bonus_file.h"

#include <cstring>

#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

namespace {

template <size_t N>
void endField(char (&field)[N]) {
    field[N - 1] = '\0';
}

bool readFrom(const std::string& file, int kind, TerrainBonusFile& out) {
    rec::RecordReader f;
    if (!f.openIfPresent(file.c_str(), kind)) return false;
    // The error text and any partial data are dropped, so that the caller can go on to another
    // folder.
    if (!f.header(out)) {
        clearLoadErrorText();
        out = TerrainBonusFile{};
        return false;
    }
    endField(out.name);
    endField(out.negative);
    endField(out.positive);
    return true;
}

}  // namespace

bool isTerrainBonusWord(const char* word) {
    // Eight characters and the terminator fill the 9-byte name field.
    return word && *word && std::strlen(word) <= 8 && isPlainName(word);
}

bool readTerrainBonusFile(const char* word, TerrainBonusFile& out) {
    out = TerrainBonusFile{};
    if (!isTerrainBonusWord(word)) return false;
    const std::string file = std::string(word) + ".STT";
    // The second folder is tried also when the scenario's file exists but is short.
    return readFrom(file, kFolderScenario, out) || readFrom(file, kFolderTerrainSubtype, out);
}

bool readTerrainBonusFileIn(const char* word, int kind, TerrainBonusFile& out) {
    out = TerrainBonusFile{};
    return isTerrainBonusWord(word) && readFrom(std::string(word) + ".STT", kind, out);
}

bool writeTerrainBonusFile(const char* word, const TerrainBonusFile& file, int kind) {
    if (!isTerrainBonusWord(word)) return false;
    return rec::saveRecordFile(std::string(word) + ".STT", kind, file);
}
