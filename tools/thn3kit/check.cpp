#include "tools/thn3kit/check.h"

#include <strings.h>

#include <filesystem>
#include <vector>

#include "engine/core/file.h"
#include "engine/core/res_file.h"
#include "engine/core/text_table.h"
#include "engine/platform/video_decoder.h"
#include "game/screens/video_header.h"
#include "game/state/campaign_file.h"
#include "game/state/game_options.h"
#include "game/state/shield_file.h"
#include "tools/thn3kit/check_captions.h"
#include "tools/thn3kit/check_pictures.h"
#include "tools/thn3kit/check_scenarios.h"
#include "tools/thn3kit/check_terrain.h"
#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/key_file.h"
#include "tools/thn3kit/media_kit.h"
#include "tools/thn3kit/read_kit.h"

namespace fs = std::filesystem;

namespace kit {
namespace {

// Each media file the list names, by the extension its player adds (a CD
// track names no file). The build writes them all, so a missing one is an error.
void checkMediaFiles(const ProgramKit& p, Diag& diag) {
    static const char* const kExtension[] = {".MID", ".WAV", nullptr, ".AVI", ".FLC"};
    for (const auto& m : p.res.media) {
        int32_t kind = m.number("kind");
        if (kind < 0 || kind > 4 || !kExtension[kind] || m.number("folder") != 0) continue;
        std::string name = m.text("file") + kExtension[kind];
        if (!xFileExists(name.c_str()))
            diag.error(m.at, "media " + std::to_string(m.id()) + ": file " + name + " is missing");
    }
}

// Each of the kit's intro and campaign videos is read as the game reads it:
// its header, then every frame decoded.
void checkVideos(Diag& diag) {
    for (const auto& m : kitmedia::kitMediaFiles()) {
        std::string path = m.name;
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".SMK") != 0) continue;
        for (char& c : path)
            if (c == '\\') c = '/';
        VideoInfo info;
        if (readVideoHeader(m.name.c_str(), 0, info) != 1 || info.frames == 0) {
            diag.error(Origin{path}, "not a video the game plays");
            continue;
        }
        plat::VideoDecoder d;
        std::string error;
        if (!d.open(path, &error, "smk") || !d.isIndexed()) {
            diag.error(Origin{path}, "does not decode: " + error);
            continue;
        }
        std::vector<uint8_t> px;
        uint8_t rgb[256][3];
        uint32_t ms = 0, frames = 0;
        while (d.nextIndexed(px, rgb, &ms)) ++frames;
        if (frames != info.frames)
            diag.error(Origin{path}, std::to_string(frames) + " of its " + std::to_string(info.frames) +
                                         " frames decode");
    }
}

// Each campaign folder is read back as the game reads it: CAMPAIGN.DAT
// whole, every scenario it names there with its SCENARIO.DAT, the options
// of each of its scenarios, and each REWARD<n>.DAT that is present.
void checkCampaigns(Diag& diag) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("CAMPAIGN", ec)) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string();
        const std::string at = "CAMPAIGN/" + folder + "/";
        CampaignFile file;
        if (!readCampaignFileOf(folder, file)) {
            diag.error(Origin{at + "CAMPAIGN.DAT"}, "missing or refused by the game's reader");
            continue;
        }
        for (int i = 0; i < file.scenarioCount; ++i) {
            const std::string scenario = campaignFileName(file.scenario[i]);
            if (!xFileExists(("SCENARIO\\" + scenario + "\\SCENARIO.DAT").c_str()))
                diag.error(Origin{at + "CAMPAIGN.DAT"}, "scenario " + std::to_string(i) + " names " + scenario +
                                                            ", which has no SCENARIO.DAT");
            const std::string options = campaignOptionsName(i);
            GameOptions o;
            if (!readCampaignOptionsOf(folder, i, o))
                diag.error(Origin{at + options}, "missing or refused by the game's reader");
            const std::string reward = campaignRewardName(i);
            CampaignReward r;
            if (xFileExists(("CAMPAIGN\\" + folder + "\\" + reward).c_str()) && !readCampaignRewardOf(folder, i, r))
                diag.error(Origin{at + reward}, "refused by the game's reader");
        }
    }
}

// Each shield file keeps its picture's name: the layer's letter (b, o, c)
// and the picture name it holds make its own base name, so that the
// editor's SHIELD\<entry> and the game's letter plus picture name find one
// picture.
void checkShieldFiles(Diag& diag) {
    for (const std::string& f : findShieldFiles()) {
        const Origin at{"SHIELD/" + f};
        ShieldFile file;
        switch (readShieldFile(f, file)) {
            case ShieldFileRead::Read: break;
            case ShieldFileRead::Missing:
            case ShieldFileRead::Short: diag.error(at, "is shorter than a shield file's 50 bytes"); continue;
            case ShieldFileRead::BadLayer:
                diag.error(at, "names layer " + std::to_string(file.layer) + ", not 0-2");
                continue;
        }
        const std::string drawn = shieldPictureName(file);
        const std::string base = shieldEntryName(f);
        if (strcasecmp(drawn.c_str(), base.c_str()) != 0)
            diag.error(at, "draws picture " + drawn + ", not its own name " + base);
    }
}

// The engine opens and reads each piece the way the programs do.
void checkAsPrograms(const ProgramKit& p, Diag& diag) {
    xcResFile res;
    res.xSetName(p.program.resName);
    if (res.xOpen() != 0) return;  // reported by the reader
    for (const auto& page : p.res.pages) {
        int32_t list = page.number("controls");
        xCtrlList cl;
        if (list > 0 && !res.xGetCtrlList(list, &cl))
            diag.error(page.at, "page " + std::to_string(page.id()) + ": control list " + std::to_string(list) +
                                    " does not load");
    }
    xcTextTable table(p.program.textName);
    if (table.xLoad()) {
        // The lookup every text goes through: what it hands out is what is stored.
        for (const auto& t : p.texts.texts)
            for (size_t v = 0; v < t.variants.size(); ++v)
                if (t.variants[v] != table.xGetText(t.number, int32_t(v)))
                    diag.error(t.at, "text " + std::to_string(t.number) + " reads back differently through the "
                                     "text lookup");
    }
}

}  // namespace

bool checkKit(Diag& diag) {
    Kit kit;
    readKit(kit, diag);
    for (const auto& p : kit.programs) {
        validateRes(p.res, diag);
        validateTexts(p.texts, false, diag);
        checkPictures(p, kit.havePalette ? &kit.palette : nullptr, diag);
        checkMediaFiles(p, diag);
        checkAsPrograms(p, diag);
        checkBoxCaptions(p, diag);
    }
    if (kit.havePalette) validatePalette(kit.palette, Origin{kPaletteName}, diag);
    if (kit.havePalette) checkTerrainPieces(kit.palette, diag);
    if (kit.haveInitErrors) validateInitErrors(kit.initErrors, kInitErrorsName, diag);
    if (kit.haveKeyFile) validateKeyFile(kit.keyLines, kKeyFileName, diag);
    checkScenarios(diag);
    checkShieldFiles(diag);
    checkCampaigns(diag);
    checkVideos(diag);
    return diag.ok();
}

bool checkKitIn(const std::string& gameDir, Diag& diag) {
    fs::path old = fs::current_path();
    std::error_code ec;
    fs::current_path(gameDir, ec);
    if (ec) {
        diag.error(Origin{gameDir}, "no such game folder");
        return false;
    }
    bool ok = checkKit(diag);
    fs::current_path(old);
    return ok;
}

}  // namespace kit
