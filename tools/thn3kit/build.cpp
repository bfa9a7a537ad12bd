/*
 * Turns the source texts under a data folder into a Kit in memory, that Kit into finished file
 * bytes, and the bytes into files in the game folder. compileKit, kitFiles and buildKit are these
 * steps, and buildKit runs the whole chain. Errors in the sources do not stop the work at once:
 * they gather in the shared Diag, so one run can report many, and buildKit checks the outcome
 * before it writes. writeContactSheet takes a shorter way that needs the palette source alone.
 */
#include "tools/thn3kit/build.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/files.h"
#include "tools/thn3kit/art_engine.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/media_kit.h"
#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/initerrs.h"
#include "tools/thn3kit/key_file.h"
#include "tools/thn3kit/res_io.h"
#include "tools/thn3kit/campaigns.h"
#include "tools/thn3kit/scenarios.h"
#include "tools/thn3kit/texts.h"

namespace fs = std::filesystem;

namespace kit {
namespace {

// False means only that the file could not be read. Errors found by parseSource go to diag while
// the result is still true, so callers compile whatever records came back.
bool parseFile(const std::string& path, std::vector<Record>& records, Diag& diag, const char* what) {
    std::string text, why;
    if (!readTextFile(path, text, &why)) {
        diag.error(Origin{path}, why + ": " + what);
        return false;
    }
    records = parseSource(path, text, diag);
    return true;
}

void compileProgram(const std::string& dir, ProgramKit& p, Diag& diag) {
    // schema and out are references, so the loop below fills the tables of p.res in place.
    struct Table {
        const char* file;
        const RecordSchema& schema;
        std::vector<KitRecord>& out;
        const char* what;
    };
    Table tables[] = {
        {"fonts.kit", fontSchema(), p.res.fonts, "the font table, chunk 1, without which the engine does not open"},
        {"bitmaps.kit", bitmapSchema(), p.res.bitmaps,
         "the bitmap list, chunk 2, without which the engine does not open"},
        {"media.kit", mediaSchema(), p.res.media, "the media list, chunk 3, without which the engine does not open"},
        {"frames.kit", frameSchema(), p.res.frames,
         "the image-frame table, chunk 4, without which the engine does not open"},
    };
    for (auto& t : tables) {
        std::vector<Record> records;
        if (parseFile(dir + "/" + t.file, records, diag, t.what)) compileTable(t.schema, records, t.out, diag);
    }
    std::vector<std::string> screens;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir + "/screens", ec))
        if (e.path().extension() == ".kit") screens.push_back(e.path().string());
    // directory_iterator gives no fixed order; sorting makes the screens compile in the same order
    // on every machine.
    std::sort(screens.begin(), screens.end());
    for (const auto& s : screens) {
        std::vector<Record> records;
        if (parseFile(s, records, diag, "a screen")) compileScreen(s, records, p.res, diag);
    }
    // Both checks take the whole resource, so they wait until the tables and screens have been
    // compiled into it.
    validateRes(p.res, diag);
    validateListPlacement(p.res, diag);

    std::vector<Record> texts;
    // The temporary string behind c_str() lives until the whole condition is evaluated, so the
    // pointer holds for the call.
    if (parseFile(dir + "/texts.kit", texts, diag, std::string("the text table ").append(p.program.textName).c_str()))
        compileTexts(dir + "/texts.kit", texts, p.texts, diag);
    validateTexts(p.texts, true, diag);
}

}  // namespace

bool compileKit(const std::string& dataDir, Kit& out, Diag& diag) {
    out = Kit{};
    for (const auto& program : programs()) {
        out.programs.push_back(ProgramKit{program, {}, {}});
        compileProgram(dataDir + "/" + program.dir, out.programs.back(), diag);
    }
    std::vector<Record> palette;
    if (parseFile(dataDir + "/palette.kit", palette, diag, "the palette THN3.PAL"))
        compilePalette(dataDir + "/palette.kit", palette, out.palette, diag);
    std::string initErrors, why;
    std::string path = dataDir + "/initerrs.txt";
    if (readTextFile(path, initErrors, &why)) compileInitErrors(path, initErrors, out.initErrors, diag);
    else diag.error(Origin{path}, why + ": the start-up error lines");
    std::string keys;
    path = dataDir + "/" + kKeyFileSource;
    if (readTextFile(path, keys, &why)) compileKeyFile(path, keys, out.keyLines, diag);
    else diag.error(Origin{path}, why + ": the default key bindings KEYS.T3");
    return diag.ok();
}

std::map<std::string, std::vector<uint8_t>> kitFiles(const Kit& kit) {
    std::map<std::string, std::vector<uint8_t>> files;
    // Makes a name such as DATA\THN3.RES into DATA/THN3.RES, the form the map's keys use.
    auto native = [](std::string p) {
        std::replace(p.begin(), p.end(), '\\', '/');
        return p;
    };
    for (const auto& p : kit.programs) {
        files[native(p.program.resName)] = writeResource(p.res);
        files[native(p.program.textName)] = writeTextTable(p.texts);
    }
    files[kPaletteName] = xWritePaletteFile(kit.palette);
    // The engine finds "data\initerrs.txt" in DATA whatever the case.
    files["DATA/initerrs.txt"] = writeInitErrors(kit.initErrors);
    // The game reads KEYS.T3 from its working folder, the game folder.
    files[kKeyFileName] = writeKeyFile(kit.keyLines);
    // The drawn art, in the palette just compiled.
    files.merge(kitart::engineArtBmps(kit.palette));
    // The map's, figures' and main screen's pictures and the shield files.
    files.merge(kitart::mapArtFiles(kit.palette));
    // map::merge leaves out a name the map already holds, so a compiled file wins over drawn art
    // of the same name, and engine art over map art.
    return files;
}

bool buildKit(const std::string& dataDir, const std::string& gameDir, Diag& diag) {
    Kit kit;
    SampleKit samples;
    bool ok = compileKit(dataDir, kit, diag);
    // compileSamples stands before !ok so that it runs, and reports its errors, even when the kit
    // has failed. Nothing has been written up to here.
    if (!compileSamples(dataDir, samples, diag) || !ok) return false;
    for (const auto& [name, bytes] : kitFiles(kit)) {
        fs::path target = fs::path(gameDir) / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // A failed write is noted and the loop goes on with the other files.
        if (!plat::writeFileAtomic(target.string(), bytes.data(), bytes.size()))
            diag.error(Origin{target.string()}, "cannot be written");
    }
    // The sounds, music and animations the media lists name.
    std::string error;
    if (!kitWriteMedia(gameDir, &error)) diag.error(Origin{gameDir}, error);
    // The type files and the sample scenarios, written by the game's writers
    // from inside the game folder.
    const std::string data = fs::absolute(dataDir).string();
    // The working folder belongs to the whole process, so it is kept here and put back after the
    // writers. data was made absolute before the change, as a relative path would then start from
    // gameDir.
    fs::path old = fs::current_path();
    std::error_code ec;
    fs::current_path(gameDir, ec);
    if (ec) {
        diag.error(Origin{gameDir}, "no such game folder");
        return false;
    }
    writeSamplesHere(samples, kit.palette, diag);
    writeCampaignsHere(data, diag);
    fs::current_path(old);
    return diag.ok();
}

bool writeContactSheet(const std::string& dataDir, const std::string& outDir, Diag& diag) {
    std::vector<Record> records;
    xPaletteFile palette{};
    if (!parseFile(dataDir + "/palette.kit", records, diag, "the palette THN3.PAL")) return false;
    compilePalette(dataDir + "/palette.kit", records, palette, diag);
    // Needed although parseFile returned true, since errors in the palette's lines show only in
    // diag.
    if (!diag.ok()) return false;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::string error;
    if (!kitWriteContactSheet(outDir + "/CONTACT.BMP", palette, &error)) diag.error(Origin{outDir}, error);
    return diag.ok();
}

}  // namespace kit
