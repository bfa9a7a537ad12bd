// The small headers read before a picture or a video is drawn, on arbitrary
// bytes (the first byte picks the reader): a palette file (a palette that
// is taken has 6-bit colours), a shield file's header in SHIELD\ (listed in
// layers 0-2 with a picture name that ends within its field) and the size
// an AVI file's main header gives the player (kept only within the video
// decoder's limit, else the player's default).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/gfx/palette_file.h"
#include "engine/media/mci_media.h"
#include "engine/platform/video_decoder.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/frontend/shield_core.h"
#include "game/state/data_dir.h"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    for (const char* folder : {"SHIELD"}) std::filesystem::create_directories(folder);
    registerGamePaths();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    const int which = fuzzsupport::takeChoice(data, size, 3);
    if (which < 0) return 0;
    switch (which) {
        case 0: {
            xPaletteFile p;
            if (xParsePaletteFile(data, size, p) == 0)
                for (const auto& c : p.rgb)
                    if (c[0] > 63 || c[1] > 63 || c[2] > 63) __builtin_trap();
            break;
        }
        case 1: {
            // Up to four shield files cut from the input.
            std::filesystem::remove_all("SHIELD");
            std::filesystem::create_directories("SHIELD");
            const size_t part = size / 4 + 1;
            for (size_t at = 0, n = 0; at < size; at += part, ++n) {
                const std::string name = "SHIELD/S" + std::to_string(n) + ".SHI";
                fuzzsupport::put(name, data + at, std::min(part, size - at));
            }
            ShieldChoice c;
            const std::string names[kShieldLayers] = {"S0", "EMPTY", "s2"};
            listShieldFiles(c, names);
            for (const ShieldLayer& L : c.layer) {
                if (L.chosen < 0 || (!L.entries.empty() && size_t(L.chosen) >= L.entries.size())) __builtin_trap();
                for (const ShieldEntry& e : L.entries)
                    if (e.picture.size() > 50 || e.name.size() > 8) __builtin_trap();
            }
            break;
        }
        case 2: {
            fuzzsupport::put("F.AVI", data, size);
            xcAvi avi;
            std::snprintf(avi.fileName, sizeof avi.fileName, "F");
            avi.folderKind = 0;
            if (avi.xLoad() == 0 && (avi.width <= 0 || avi.height <= 0 || avi.width > plat::VideoDecoder::kMaxSide ||
                                     avi.height > plat::VideoDecoder::kMaxSide))
                __builtin_trap();
            break;
        }
    }
    return 0;
}
