/*
 * Plays a CD track named by its number, with watchCd recording which medium holds the drive, so
 * that starting one track first stops the other.
 */
#include <cstdlib>

#include "engine/media/mci_media.h"
#include "engine/platform/audio.h"
#include "engine/media/media.h"

uint16_t xcCdAudio::xLoad() {
    if (xMediaDisabled()) return xk_ERROR_MEDIAFILE;
    // The name is the track number; anything else is no track.
    long n = std::strtol(fileName, nullptr, 10);
    track = int16_t(n > 0 && n <= 99 ? n : 0);
    loaded = 1;
    return 0;
}

void xcCdAudio::xUnload() {
    if (xMediaDisabled()) return;
    if (playing) xStop();
    loaded = 0;
}

void xcCdAudio::xPlay() {
    if (xMediaDisabled()) return;
    xMediaWatch& w = xMediaList.watchCd;
    if (w.mediaId) {
        if (xcMedia* other = xMediaList.xFind(w.mediaId)) other->xStop();
        // A stopped medium clears the watch itself; if the entry is still set, its owner was not
        // found or was not playing, and the drive is released here.
        if (w.mediaId) {
            plat::audio().cdStop();
            plat::audio().cdClose();
            w = xMediaWatch{};
        }
    }
    xLoad();
    plat::Audio& a = plat::audio();
    // Without a drive, or without the track, nothing plays.
    if (!a.cdOpen(xMediaList.cdDrive) || a.cdTrackLength(track) == 0 || !a.cdPlayTrack(track)) {
        // Also reached when the drive did open but the track is absent; the watch stays empty and
        // `playing` 0.
        a.cdClose();
        return;
    }
    w.mediaId = id;
    w.device = xMEDIA_DEVICE_CD;
    w.done = 0;
    playing = 1;
}

void xcCdAudio::xStop() {
    if (xMediaDisabled() || !playing) return;
    plat::audio().cdStop();
    plat::audio().cdClose();
    // Only its own entry is cleared.
    if (xMediaList.watchCd.mediaId == id) xMediaList.watchCd = xMediaWatch{};
    playing = 0;
}
