/*
 * Supplies the launcher's backgrounds and its connect sound. A numbered bitmap is read and checked
 * into a LauncherPicture, which is later merged into a palette whose first entries the caller may
 * reserve. The sound side keeps one buffer and a note of whether it opened the device itself, so
 * stopping undoes just what starting did. A missing or unsuitable file is logged and the launcher
 * carries on without it.
 */
#include "game/frontend/launcher_art.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/gfx/picture.h"
#include "engine/media/wav.h"
#include "engine/platform/backend.h"
#include "engine/platform/files.h"

namespace {

// The connect sound is held whole while it plays.
constexpr uint64_t kConnectSoundMaxBytes = uint64_t(16) << 20;

// -1 means no buffer is held. An id stays here after the sound has run out, until stopConnectSound
// releases it.
int g_soundBuffer = -1;
bool g_soundOpened = false;  // the sound device was opened for the launcher

}  // namespace

bool loadLauncherPicture(int number, LauncherPicture& out) {
    char path[32];
    std::snprintf(path, sizeof path, "PICTS\\LNCH%d.BMP", number);
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(path, bytes, kMaxPictureFileBytes)) {
        xLog(1, "launcher: no %s, a plain background\n", path);
        return false;
    }
    // Filled apart from `out`, so a failed load leaves the caller's picture as it was.
    LauncherPicture p;
    xPicture decoded;
    xBmpColourTable table;
    if (xReadBmpColourTable(bytes.data(), bytes.size(), table) != 0 || table.bits != 8 ||
        xDecodeBmp(bytes.data(), bytes.size(), decoded) != 0 || decoded.width != kLauncherPictureW || decoded.height != kLauncherPictureH) {
        xLog(1, "launcher: %s is not a 600 x 400 picture of 256 colours, a plain background\n", path);
        return false;
    }
    std::memcpy(p.rgb, table.rgb, sizeof p.rgb);
    p.pixels = std::move(decoded.pixels);
    out = std::move(p);
    return true;
}

// Entries below `keep` stay as the caller set them; the rest come from the picture. With `keep` at
// 256 the palette is untouched and the pixels are copied unchanged.
void showLauncherPicture(const LauncherPicture& picture, int keep, std::vector<uint8_t>& pixels,
                         uint8_t palette[256][3]) {
    for (int i = keep; i < 256; ++i) std::memcpy(palette[i], picture.rgb[i], 3);
    // A kept entry's pixels take the nearest colour the picture brought.
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    for (int i = 0; i < keep && keep < 256; ++i) {
        long best = -1;
        for (int j = keep; j < 256; ++j) {
            long d = 0;
            for (int k = 0; k < 3; ++k) {
                const long diff = long(picture.rgb[i][k]) - long(palette[j][k]);
                d += diff * diff;
            }
            // Squared distance, lowest index on a tie: for colour (10,10,10), (12,10,10) scores 4
            // and beats (10,13,10) at 9.
            if (best < 0 || d < best) best = d, map[i] = uint8_t(j);
        }
    }
    pixels.resize(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i) pixels[i] = map[picture.pixels[i]];
}

void startConnectSound() {
    // Releases the earlier buffer first, since its id would be overwritten below.
    stopConnectSound();
    std::vector<uint8_t> bytes;
    xWavInfo info;
    if (!plat::readWholeFile("CONNECT.WAV", bytes, kConnectSoundMaxBytes) ||
        !xParseWav(bytes.data(), bytes.size(), &info) || !xWavPlayable(info) || info.dataSize == 0) {
        xLog(1, "launcher: no playable CONNECT.WAV, no sound\n");
        return;
    }
    plat::Audio& audio = plat::backend().audio();
    if (!audio.soundOpen()) {
        if (!audio.openSound()) return;
        // Set only when the device was closed before, so a device opened elsewhere is not closed
        // by stopConnectSound. It stays set if a later step fails, and the next stop closes the
        // device.
        g_soundOpened = true;
    }
    plat::PcmFormat format;
    format.rate = int(info.rate);
    format.channels = info.channels;
    format.bits = info.bits;
    const int buffer = audio.createBuffer(format, info.dataSize);
    if (buffer < 0) return;
    if (!audio.writeBuffer(buffer, 0, bytes.data() + info.dataOffset, info.dataSize) || !audio.playBuffer(buffer, false)) {
        audio.releaseBuffer(buffer);
        return;
    }
    g_soundBuffer = buffer;
}

void stopConnectSound() {
    plat::Audio& audio = plat::backend().audio();
    // The buffer goes before the device it belongs to. Both checks make a repeated call harmless.
    if (g_soundBuffer >= 0) {
        audio.stopBuffer(g_soundBuffer);
        audio.releaseBuffer(g_soundBuffer);
        g_soundBuffer = -1;
    }
    if (g_soundOpened) {
        audio.closeSound();
        g_soundOpened = false;
    }
}

bool connectSoundPlaying() { return g_soundBuffer >= 0 && plat::backend().audio().bufferPlaying(g_soundBuffer); }
