/*
 * Gathers a built kit into one Kit: a resource and a text table for each program, then the shared
 * palette, error texts and key lines. The readers report to one Diag, and a part that fails does
 * not stop the next, so a single run shows the faults of the whole kit.
 */
#include "tools/thn3kit/read_kit.h"

#include <algorithm>

#include "engine/core/file.h"
#include "tools/thn3kit/initerrs.h"
#include "tools/thn3kit/key_file.h"
#include "tools/thn3kit/res_io.h"
#include "tools/thn3kit/texts.h"

namespace kit {
namespace {

bool readPalette(xPaletteFile& out, Diag& diag) {
    xcFile f;
    if (!f.xOpen(kPaletteName, xFILE_READ, 0)) {
        diag.error(Origin{kPaletteName}, "the palette file cannot be opened");
        return false;
    }
    // One byte more than the largest palette file tells a longer file.
    std::vector<uint8_t> bytes(std::min<uint32_t>(f.xGetSize(), 1281));
    // 256 colours of three bytes make 768, the least a palette file can hold.
    if (f.xRead(bytes.data(), uint32_t(bytes.size())) != bytes.size() || bytes.size() < 768) {
        diag.error(Origin{kPaletteName}, "the palette file is short");
        return false;
    }
    if (xParsePaletteFile(bytes.data(), bytes.size(), out) != 0) {
        diag.error(Origin{kPaletteName}, "the palette file is not one the engine reads: 768, 1,024 or 1,280 bytes "
                                         "with colour values 0..63");
        return false;
    }
    // Only a warning: the colours themselves were parsed, so the read still succeeds.
    if (bytes.size() != 1280)
        diag.warn(Origin{kPaletteName}, "the palette file holds " + std::to_string(bytes.size()) +
                                            " bytes: without both tables the engine uses fixed ones");
    return true;
}

}  // namespace

bool readKit(Kit& out, Diag& diag) {
    out = Kit{};
    bool ok = true;
    for (const auto& program : programs()) {
        out.programs.push_back(ProgramKit{program, {}, {}});
        ProgramKit& p = out.programs.back();
        // The read stands before "&& ok" so that it runs even after an earlier part has failed.
        ok = readResource(program.resName, p.res, diag) && ok;
        ok = readTextTable(program.textName, p.texts, diag) && ok;
    }
    out.havePalette = readPalette(out.palette, diag);
    out.haveInitErrors = readInitErrors(kInitErrorsName, out.initErrors, diag);
    out.haveKeyFile = readKeyFile(out.keyLines, diag);
    return ok && out.havePalette && out.haveInitErrors && out.haveKeyFile;
}

}  // namespace kit
