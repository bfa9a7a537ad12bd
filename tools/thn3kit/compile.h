// Compiling the kit's sources into the in-memory kit, and checking it.
#pragma once
#include <string>
#include <vector>

#include "engine/gfx/palette_file.h"
#include "tools/thn3kit/kit_model.h"
#include "tools/thn3kit/source.h"

namespace kit {

void compileTable(const RecordSchema& schema, const std::vector<Record>& records, std::vector<KitRecord>& out,
                  Diag& diag);
void compileScreen(const std::string& file, const std::vector<Record>& records, ResKit& kit, Diag& diag);
// "page_001.kit" and the like.
std::string screenFileName(const char* kind, int32_t id);

// Ids, references and values the engine relies on; the same checks for a
// kit compiled from sources and one read from its files.
void validateRes(const ResKit& kit, Diag& diag);
// Sources only: a control list lives in the file of the first layout that
// names it (pages before popups, by number), so a dump puts it back there.
void validateListPlacement(const ResKit& kit, Diag& diag);

// Texts: "text N [args=\"%d %s\"] \"variant\"", more variants on indented lines.
void compileTexts(const std::string& file, const std::vector<Record>& records, TextKit& out, Diag& diag);
// Lengths and printf conversions; with `declared` the variants must match
// the declared argument list.
void validateTexts(const TextKit& kit, bool declared, Diag& diag);

// The palette: "colour N red green blue" for all 256 entries (6-bit values),
// then optional "shadow N M" and "dim N M" lines that replace computed table
// entries.
void compilePalette(const std::string& file, const std::vector<Record>& records, xPaletteFile& out, Diag& diag);
// The shadow and dim tables computed from the colours.
void computeRemapTables(xPaletteFile& pal);
void validatePalette(const xPaletteFile& pal, const Origin& at, Diag& diag);

// data\initerrs.txt: line 1 the box caption, line 2 the format ("%s" twice),
// then one line per engine open step 1 to 11.
inline constexpr int kInitErrorLines = 13;
void compileInitErrors(const std::string& file, const std::string& text, std::vector<std::string>& lines,
                       Diag& diag);
void validateInitErrors(const std::vector<std::string>& lines, const std::string& file, Diag& diag);

}  // namespace kit
