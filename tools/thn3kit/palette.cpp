// THN3.PAL from its source: the 256 colours as 6-bit values, the shadow and
// dim tables computed from them (each entry's colour darkened, then the
// nearest colour not brighter than that), with optional per-entry overrides.
#include "tools/thn3kit/palette.h"

#include "game/map/sheet_geometry.h"
#include "tools/thn3kit/compile.h"

namespace kit {
namespace {

// A weighted sum of squares with no root taken, so it serves only to compare two colours, not as a
// level.
long brightness(const uint8_t* c) { return 3L * c[0] * c[0] + 4L * c[1] * c[1] + 2L * c[2] * c[2]; }

// Scales each level by num/den, rounded to nearest by the added den / 2 (63 at 1/2 gives 32), and
// returns the index found for that colour, not the colour itself. The transparent entry maps to
// itself so that transparent pixels stay transparent.
uint8_t darker(const xPaletteFile& pal, int i, int num, int den) {
    if (i == kColourKey) return kColourKey;
    const uint8_t* c = pal.rgb[i];
    auto scale = [&](int v) { return (v * num + den / 2) / den; };
    return xNearestColour(pal.rgb, scale(c[0]), scale(c[1]), scale(c[2]), -1, kFirstOwnEntry, kLastOwnEntry);
}

}  // namespace

// Every colour must be in place first, since the entries are matched against the palette's own
// colours. Both tables are overwritten whole, so any override has to be applied after this call.
void computeRemapTables(xPaletteFile& pal) {
    for (int i = 0; i < 256; ++i) {
        pal.shadow[i] = darker(pal, i, kShadowNum, kShadowDen);
        pal.dim[i] = darker(pal, i, kDimNum, kDimDen);
    }
}

// Works in passes: read all records, check that no colour is missing, compute the tables, lay the
// overrides over them, then validate the result. An error does not stop it, so one run can report
// several, and `out` is filled in even then; the caller has to look at `diag`.
void compilePalette(const std::string& file, const std::vector<Record>& records, xPaletteFile& out, Diag& diag) {
    bool have[256] = {};
    // Overrides wait here because the tables can only be computed once all colours are read. The
    // pointers refer into `records`, which must not change meanwhile.
    std::vector<std::pair<const Record*, int>> overrides;  // record, value
    for (const Record& r : records) {
        bool colour = r.kind == "colour";
        if (!colour && r.kind != "shadow" && r.kind != "dim") {
            diag.error(r.at, "this file holds colour, shadow and dim records, not \"" + r.kind + "\"");
            continue;
        }
        size_t want = colour ? 3 : 1;
        // The id is tested for presence and range before anything below reads it or uses it as an
        // index. Fields must be plain numbers, with neither key nor text.
        bool shape = r.id && *r.id >= 0 && *r.id <= 255 && r.fields.size() == want;
        for (const Field& f : r.fields) shape = shape && f.key.empty() && !f.value.isText;
        if (!shape) {
            diag.error(r.at, colour ? "write \"colour N red green blue\" with N in 0..255"
                                    : "write \"" + r.kind + " N M\" with N and M in 0..255");
            continue;
        }
        int n = int(*r.id);
        if (colour) {
            // The first record of a colour is kept and a later one is only reported.
            if (have[n]) {
                diag.error(r.at, "colour " + std::to_string(n) + " is given twice");
                continue;
            }
            have[n] = true;
            for (int k = 0; k < 3; ++k) {
                int64_t v = r.fields[size_t(k)].value.number;
                if (v < 0 || v > 63) {
                    diag.error(Origin{file, r.fields[size_t(k)].line}, "colour values are 6-bit: 0..63");
                    // Zero stands in for the bad level, so the entry stays within 6 bits and
                    // validatePalette does not report it a second time.
                    v = 0;
                }
                out.rgb[n][k] = uint8_t(v);
            }
        } else {
            int64_t v = r.fields[0].value.number;
            if (v < 0 || v > 255) {
                diag.error(r.at, "a table entry is a palette index 0..255");
                continue;
            }
            overrides.emplace_back(&r, int(v));
        }
    }
    for (int n = 0; n < 256; ++n)
        if (!have[n]) {
            diag.error(Origin{file, 1}, "colour " + std::to_string(n) + " is missing (all 256 are given)");
            // One message is enough: a file that lacks many colours would otherwise give up to
            // 256.
            break;
        }
    computeRemapTables(out);
    // Applied in file order, so when an entry is overridden twice the later record wins.
    for (auto& [r, v] : overrides) (r->kind == "shadow" ? out.shadow : out.dim)[*r->id] = uint8_t(v);
    validatePalette(out, Origin{file, 1}, diag);
}

// Checks the finished palette, overrides included, and changes nothing. A level above 63 ends the
// checks at once, as the later ones compare 6-bit levels; the other faults are each reported and
// the checks go on.
void validatePalette(const xPaletteFile& pal, const Origin& at, Diag& diag) {
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            if (pal.rgb[i][k] > 63) {
                diag.error(at, "colour " + std::to_string(i) + " has a value above 63");
                return;
            }
    if (pal.rgb[kColourKey][0] != 63 || pal.rgb[kColourKey][1] != 0 || pal.rgb[kColourKey][2] != 63)
        diag.error(at, "colour 11 is the transparent magenta 63 0 63");
    // Only an exact 63 0 63 counts, and only among the kit's own entries; one outside that range
    // may repeat it.
    for (int i = kFirstOwnEntry; i <= kLastOwnEntry; ++i)
        if (i != kColourKey && pal.rgb[i][0] == 63 && pal.rgb[i][1] == 0 && pal.rgb[i][2] == 63)
            diag.error(at, "colour " + std::to_string(i) + " repeats the transparent magenta");
    // The sides' lines on the history graphs must tell apart at a glance.
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            const uint8_t* p = pal.rgb[sheet::sideLineColour(a)];
            const uint8_t* q = pal.rgb[sheet::sideLineColour(b)];
            long d = 0;
            // The squared distance is compared with the squared limit, which saves the root:
            // differences of 3, 4 and 0 give 25, a distance of 5.
            for (int k = 0; k < 3; ++k) d += long(p[k] - q[k]) * (p[k] - q[k]);
            if (d < long(sheet::kSideLinesApart) * sheet::kSideLinesApart)
                diag.error(at, "the graph lines of sides " + std::to_string(a) + " and " + std::to_string(b) +
                                   " (colours " + std::to_string(sheet::sideLineColour(a)) + ", " +
                                   std::to_string(sheet::sideLineColour(b)) + ") are too close");
        }
    for (int i = 0; i < 256; ++i) {
        // The transparent entry maps to itself, which the test below would report as a fault.
        if (i == kColourKey) continue;
        // No entry may lead to the transparent colour, but the brightness rule holds just for the
        // kit's own entries. Equal brightness passes, so an entry may map to itself.
        for (const uint8_t* table : {pal.shadow, pal.dim}) {
            const char* name = table == pal.shadow ? "shadow" : "dim";
            uint8_t to = table[i];
            if (to == kColourKey)
                diag.error(at, std::string(name) + " of " + std::to_string(i) + " is the transparent colour 11");
            else if (i >= kFirstOwnEntry && i <= kLastOwnEntry && brightness(pal.rgb[to]) > brightness(pal.rgb[i]))
                diag.error(at, std::string(name) + " of " + std::to_string(i) + " is " + std::to_string(to) +
                                   ", a brighter colour");
        }
    }
}

// Writes the records compilePalette reads. Table entries appear only where they differ from the
// computed ones, so the output lists just the true overrides and compiling it gives the same
// tables again.
std::string printPalette(const xPaletteFile& pal) {
    std::string out;
    for (int i = 0; i < 256; ++i)
        out += "colour " + std::to_string(i) + " " + std::to_string(pal.rgb[i][0]) + " " +
               std::to_string(pal.rgb[i][1]) + " " + std::to_string(pal.rgb[i][2]) + "\n";
    // The tables are recomputed in a copy, as computeRemapTables would wipe out the very entries
    // to be compared.
    xPaletteFile computed = pal;
    computeRemapTables(computed);
    for (int i = 0; i < 256; ++i)
        if (pal.shadow[i] != computed.shadow[i])
            out += "shadow " + std::to_string(i) + " " + std::to_string(pal.shadow[i]) + "\n";
    for (int i = 0; i < 256; ++i)
        if (pal.dim[i] != computed.dim[i])
            out += "dim " + std::to_string(i) + " " + std::to_string(pal.dim[i]) + "\n";
    return out;
}

}  // namespace kit
