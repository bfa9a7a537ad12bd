/*
 * Draws the kit's screen pictures and writes them as BMP files into the PICTS folder of a game.
 * One table, built by makers(), pairs the record of each picture with the function that draws it.
 * The file list and the drawn canvases follow the order of that table, while the BMP map is sorted
 * by path. The table and the file list are built once and kept, but the pictures are drawn anew at
 * each call.
 */
#include "tools/thn3kit/art_engine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "engine/platform/files.h"
#include "game/state/anim_cursor_table.h"
#include "tools/thn3kit/art_cursors.h"
#include "tools/thn3kit/art_launcher.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/art_setup.h"
#include "tools/thn3kit/art_widgets.h"

namespace kitart {

namespace {

// The size in the record is written by hand beside the drawing function. Nothing here compares the
// two, so a change to one needs the same change in the other.
struct Maker {
    ArtFile file;
    std::function<Canvas()> draw;
};

const std::vector<Maker>& makers() {
    // Built on the first call and unchanged after that, so the references handed out stay good and
    // the order is fixed for the whole run.
    static const std::vector<Maker> list = [] {
        std::vector<Maker> l = {
        {{"BTN96", 96, 5 * 24, "button strip 96 x 24, five rows"}, [] { return buttonStrip(96, 24); }},
        {{"BTN128", 128, 5 * 32, "button strip 128 x 32, five rows"}, [] { return buttonStrip(128, 32); }},
        {{"BTN24", 24, 5 * 24, "square button strip 24 x 24, five rows"}, [] { return buttonStrip(24, 24); }},
        {{"CHECK16", 16, 8 * 16, "check-box strip, eight 16 x 16 frames"}, [] { return checkStrip(16); }},
        {{"RADIO16", 16, 8 * 16, "radio-button strip, eight 16 x 16 frames"}, [] { return radioStrip(16); }},
        {{"CHECKG16", 16, 8 * 16, "the game's check-box strip, eight 16 x 16 frames"},
         [] { return gameCheckStrip(16); }},
        {{"SLIDER", 6 * kSliderCell, 3 * kSliderCell, "slider arrows, thumb and track"}, [] { return sliderSheet(); }},
        {{"FRAME", 320, 240, "popup frame 320 x 240, keyed inside"}, [] { return popupFrame(320, 240); }},
        {{"EMBLEM", 40, 40, "an emblem, keyed around"}, [] { return emblem(40); }},
        {{"ENDGAME", kEndgameSheetWidth, kEndgamePictureHeight, "victory, defeat and an empty side slot"},
         [] { return endgameSheet(); }},
        {{"NOTICES", kNoticeSheetWidth, kNoticePictureHeight, "the turn's notices: map revealed, armies lost, gold"},
         [] { return noticeSheet(); }},
        {{"MANAKIND", kManaKindSheetWidth, kManaKindHeight, "the kinds of mana: flame, drop, orb"},
         [] { return manaKindSheet(); }},
        {{"BACK640", 640, 480, "page background 640 x 480"}, [] { return pageBackground(640, 480); }},
        {{"BACK800", 800, 600, "page background 800 x 600"}, [] { return pageBackground(800, 600); }},
        {{"BACK1024", 1024, 768, "page background 1024 x 768"}, [] { return pageBackground(1024, 768); }},
        {{"CURSORS", kCursorSheetWidth, kCursorSheetHeight, "the game's cursor sheet (bitmap 133)"},
         [] { return cursorSheet(); }},
        {{"SHLDCELL", 3 * kShieldCellWidth, kShieldCellHeight, "the shields dialog's cells"},
         [] { return shieldCellSheet(); }},
        };
        // The launcher window's backgrounds, named by the launcher's own
        // picture numbers (game/frontend/launcher_art.cpp).
        const int launcherIds[4] = {156, 157, 159, 160};
        // The lambda takes k by copy, because it runs long after the loop variable is gone. It
        // passes the position, not the picture number: LNCH159 is drawn by launcherBackground(2).
        for (int k = 0; k < 4; ++k)
            l.push_back({{"LNCH" + std::to_string(launcherIds[k]), kLauncherArtWidth, kLauncherArtHeight,
                          "a background of the launcher window"},
                         [k] { return launcherBackground(k); }});
        // The set-up page's side pictures, one strip per side.
        for (int side = 0; side < 8; ++side)
            l.push_back({{"LTRANS" + std::to_string(side), 320, 320, "a side's control pictures on the set-up page"},
                         [side] { return sideControlStrip(side); }});
        return l;
    }();
    return list;
}

}  // namespace

const std::vector<ArtFile>& engineArtFiles() {
    static const std::vector<ArtFile> files = [] {
        std::vector<ArtFile> out;
        for (const auto& m : makers()) out.push_back(m.file);
        return out;
    }();
    return files;
}

std::vector<Canvas> engineArtCanvases() {
    std::vector<Canvas> out;
    for (const auto& m : makers()) out.push_back(m.draw());
    return out;
}

std::map<std::string, std::vector<uint8_t>> engineArtBmps(const xPaletteFile& palette) {
    ArtPalette inks = resolveInks(palette);
    std::map<std::string, std::vector<uint8_t>> out;
    // The path is the key, so two makers with the same name would leave just the later picture.
    for (const auto& m : makers()) out["PICTS/" + m.file.name + ".BMP"] = m.draw().bmp(inks);
    return out;
}

}  // namespace kitart

bool kitWriteEngineArt(const std::string& gameDir, const xPaletteFile& palette, std::string* error) {
    // An empty gameDir means the current folder, and the path must then not begin with a slash.
    std::string dir = gameDir.empty() ? std::string("PICTS") : gameDir + "/PICTS";
    std::error_code ec;
    // The error code overload keeps a failed create from throwing. The code itself is not read,
    // since the second isDirectory() test decides.
    if (!plat::isDirectory(dir)) std::filesystem::create_directories(plat::nativePath(dir), ec);
    if (!plat::isDirectory(dir)) {
        if (error) *error = "cannot make the folder " + dir;
        return false;
    }
    for (const auto& [name, bytes] : kitart::engineArtBmps(palette)) {
        // The names already begin with "PICTS/", so they are joined to gameDir and not to dir.
        std::string path = (gameDir.empty() ? std::string() : gameDir + "/") + name;
        // An empty picture counts as a failure too. The first failure ends the loop, and files
        // written before it stay in place.
        if (bytes.empty() || !plat::writeFileAtomic(path, bytes.data(), bytes.size())) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
