// A program's kit in memory, the same whether it was compiled from sources
// or read back from the built files: the resource tables, screen layouts,
// control lists and texts, each record with the place it came from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/schema.h"

namespace kit {

struct KitRecord {
    const RecordSchema* schema = nullptr;
    std::vector<uint8_t> bytes;  // schema->size bytes, as the file holds them
    Origin at;
    std::vector<int> lines;      // per schema field: its source line, 0 unknown

    int32_t id() const { return getNumber(bytes.data(), schema->fields.front()); }
    int32_t number(const char* key) const;
    std::string text(const char* key) const;
    // Where a field was written (the record's own place when not known).
    Origin fieldAt(const char* key) const;
};

struct ControlList {
    int32_t id = 0;
    std::vector<KitRecord> controls;
    Origin at;
};

struct ResKit {
    // Records 1 onward of chunks 1 to 4 (record 0 is not used).
    std::vector<KitRecord> fonts, bitmaps, media, frames;
    std::vector<KitRecord> pages, popups;
    std::vector<ControlList> lists;
};

struct Text {
    int32_t number = 0;
    std::string args;                  // declared conversions, "%d %s", of the first variant
    std::vector<std::string> variants; // cp1252
    std::vector<std::string> variantArgs;  // the conversions declared for each variant
    std::vector<int> variantLines;
    Origin at;
};

struct TextKit {
    std::vector<Text> texts;  // in number order
};

// One program's data: where its sources lie and what it builds.
struct ProgramSpec {
    const char* dir;       // under data/: "thn3", "thn3ed"
    const char* resName;   // as the program opens it
    const char* textName;
};
const std::vector<ProgramSpec>& programs();

inline constexpr const char* kPaletteName = "THN3.PAL";
inline constexpr const char* kInitErrorsName = "data\\initerrs.txt";

struct ProgramKit {
    ProgramSpec program;
    ResKit res;
    TextKit texts;
};

// Everything the kit builds into the game folder.
struct Kit {
    std::vector<ProgramKit> programs;
    xPaletteFile palette{};
    std::vector<std::string> initErrors;  // cp1252 lines
    std::vector<std::string> keyLines;    // KEYS.T3
    bool havePalette = false, haveInitErrors = false, haveKeyFile = false;
};

}  // namespace kit
