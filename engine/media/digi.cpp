/*
 * Plays WAV sounds by two routes: a small file is copied whole into a static buffer, a large one
 * runs through a ring of three parts filled from the open file. xStart loads the sound if needed,
 * claims a slot in the shared sound system and starts the buffer. xService must then be polled: it
 * stops a sound that has run out and refills the ring behind the play position. xStop gives the
 * slot back and also unloads the sound unless it is marked as preloaded.
 */
#include "engine/media/digi.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/debug_log.h"
#include "engine/platform/audio.h"

namespace {

plat::PcmFormat pcmOf(const xWavInfo& w) {
    plat::PcmFormat f;
    f.rate = int(w.rate);
    f.channels = w.channels;
    f.bits = w.bits;
    return f;
}

// 8-bit WAV samples are unsigned with their middle at 0x80; wider ones are signed around zero.
uint8_t silenceOf(const xWavInfo& w) { return w.bits == 8 ? 0x80 : 0x00; }

}  // namespace

xcDigi::~xcDigi() {
    // The platform's buffers belong to the backend; the media list releases
    // them (xReset) while the backend still stands.
    file.xClose();
}

uint16_t xcDigi::xLoad() { return load(false); }

// A large file met while preloading returns 0 with `loaded` still 0, so the first xStart loads it
// for real; with `preload` cleared, xStop unloads it after playing.
uint16_t xcDigi::load(bool preloading) {
    if (loaded) return 0;
    char name[48];
    std::snprintf(name, sizeof name, "%s.WAV", fileName);
    file.xClose();
    if (!file.xOpen(name, xFILE_READ, folderKind)) return xk_ERROR_MEDIAFILE;
    uint32_t size = file.xGetSize();
    auto read = [this](uint32_t offset, void* out, uint32_t n) {
        return uint32_t(file.xSeek(int32_t(offset), 0)) == offset && file.xRead(out, n) == n;
    };
    if (size > kWholeLimit) {
        if (preloading) {
            // Too large to hold: it streams when it plays.
            preload = 0;
            file.xClose();
            return 0;
        }
        // Offsets go to xSeek as int32_t, hence the upper limit on the size. Empty data must be
        // refused, as a looping sound would spin forever in fillPart.
        if (size > 0x7FFFFFFFu || !xParseWav(read, size, &format) || !xWavPlayable(format) || format.dataSize == 0) {
            file.xClose();
            return xk_ERROR_SOUNDBUFFER;
        }
        buffer = plat::audio().createBuffer(pcmOf(format), kPartBytes * kParts);
        if (buffer < 0) {
            file.xClose();
            return xk_ERROR_SOUNDBUFFER;
        }
        // All of the streaming state is reset before the first fill; an old endOfData would give
        // nothing but silence.
        streamed = 1;
        part = 0;
        endOfData = 0;
        endAt = 0;
        dataPos = 0;
        std::fill(std::begin(partEnd), std::end(partEnd), 0);
        // Each part is filled as a refill would be, so a sound shorter than
        // the buffer marks its end and stops.
        for (int p = 0; p < kParts; ++p) fillPart(p);
    } else {
        std::vector<uint8_t> whole(size);
        if (size == 0 || file.xRead(whole.data(), size) != size) {
            file.xClose();
            return xk_ERROR_SOUNDBUFFER;
        }
        // The samples are in memory now; a streamed sound keeps its file open until it is
        // unloaded.
        file.xClose();
        if (!xParseWav(whole.data(), whole.size(), &format) || !xWavPlayable(format) || format.dataSize == 0)
            return xk_ERROR_SOUNDBUFFER;
        buffer = plat::audio().createBuffer(pcmOf(format), format.dataSize);
        if (buffer < 0) return xk_ERROR_SOUNDBUFFER;
        data.assign(whole.begin() + format.dataOffset, whole.begin() + format.dataOffset + format.dataSize);
        plat::audio().writeBuffer(buffer, 0, data.data(), uint32_t(data.size()));
        streamed = 0;
    }
    loaded = 1;
    return 0;
}

// Always writes a full part, with silence behind the data. A sound of 120,000 bytes fills parts 0
// and 1, puts 20,000 bytes in part 2 and sets partEnd[2] and endAt = 120,000.
void xcDigi::fillPart(int p) {
    std::vector<uint8_t> bytes(kPartBytes, silenceOf(format));
    partEnd[p] = 0;
    uint32_t filled = 0;
    while (!endOfData && filled < kPartBytes) {
        uint32_t remain = format.dataSize - dataPos;
        if (remain == 0) {
            if (loop) {
                // A looping sound goes on from the start of its data, no gap.
                dataPos = 0;
                continue;
            }
            endOfData = 1;
            partEnd[p] = 1;
            endAt = uint32_t(p) * kPartBytes + filled;
            break;
        }
        uint32_t n = std::min(remain, kPartBytes - filled);
        uint32_t at = format.dataOffset + dataPos;
        if (uint32_t(file.xSeek(int32_t(at), 0)) != at || file.xRead(bytes.data() + filled, n) != n) {
            // A file that ends early ends the sound there.
            std::fill(bytes.begin() + filled, bytes.end(), silenceOf(format));
            endOfData = 1;
            partEnd[p] = 1;
            endAt = uint32_t(p) * kPartBytes + filled;
            break;
        }
        filled += n;
        dataPos += n;
    }
    // Data that ends exactly with the part ends the sound with this part.
    if (!endOfData && !loop && dataPos == format.dataSize) {
        endOfData = 1;
        partEnd[p] = 1;
        endAt = uint32_t(p) * kPartBytes + filled;
    }
    plat::audio().writeBuffer(buffer, uint32_t(p) * kPartBytes, bytes.data(), kPartBytes);
}

void xcDigi::xStart(int32_t volume, int32_t pan) {
    if (!xSoundSystem.soundOn || playing) return;
    // The slot table is used from 0 to 7, so a larger setting is held to 8.
    int16_t max = std::clamp<int16_t>(xMediaList.maxSounds, 0, 8);
    // Tested before loading, so a sound that has no room costs no file access.
    if (xSoundSystem.playingCount >= max) return;
    if (!loaded && xLoad() != 0) return;
    int16_t free = -1;
    for (int16_t i = 0; i < max; ++i)
        if (!xSoundSystem.slots[i].inUse) {
            free = i;
            break;
        }
    if (free < 0) return;
    plat::Audio& a = plat::audio();
    a.setBufferPan(buffer, pan);
    a.setBufferVolume(buffer, volume);
    // A streamed buffer always goes round, since its parts are reused; whether the sound itself
    // repeats is decided in fillPart.
    if (!a.playBuffer(buffer, streamed ? true : loop != 0)) return;
    playing = 1;
    slot = free;
    xSoundSystem.slots[free] = {1, this};
    ++xSoundSystem.playingCount;
}

void xcDigi::xPlayAt(int32_t volume, int32_t pan) {
    xStart(volume + xMediaList.soundVolumeOffset, xMediaList.stereoSwap ? -pan : pan);
}

void xcDigi::xPlay() { xStart(xMediaList.soundVolumeOffset, 0); }

void xcDigi::xStop() {
    if (!xSoundSystem.soundOn || !playing) return;
    plat::audio().stopBuffer(buffer);
    // Cleared before xUnload, which would otherwise call back into xStop.
    playing = 0;
    if (!preload) xUnload();
    if (xSoundSystem.playingCount > 0) --xSoundSystem.playingCount;
    if (slot >= 0 && slot < 8) xSoundSystem.slots[slot] = {};
    slot = -1;
}

void xcDigi::xUnload() {
    if (playing) xStop();
    if (buffer >= 0) plat::audio().releaseBuffer(buffer);
    buffer = -1;
    data.clear();
    data.shrink_to_fit();
    file.xClose();
    streamed = 0;
    loaded = 0;
}

void xcDigi::xSetVolume(int32_t volume) {
    xLog(0, "xcDigi::xSetVolume: %ld\n", long(volume));
    if (buffer >= 0) plat::audio().setBufferVolume(buffer, volume + xMediaList.soundVolumeOffset);
}

// Refills at most one part per call, so the polls must come more often than a part takes to play.
// `part` is the one to be refilled next.
void xcDigi::xService() {
    if (!playing || buffer < 0) return;
    plat::Audio& a = plat::audio();
    if (!streamed) {
        if (!a.bufferPlaying(buffer)) xStop();
        return;
    }
    uint32_t play = 0, write = 0;
    if (!a.bufferPosition(buffer, &play, &write)) return;
    uint32_t lo = uint32_t(part) * kPartBytes, hi = lo + kPartBytes;
    // The sound ends where its data ends, not with the silence after it.
    if (partEnd[part] && play >= endAt && play < hi) {
        xStop();
        return;
    }
    // Neither position may be inside the part while it is overwritten. With part 0 next, play at
    // 60,000 and write at 65,000 let it be refilled, and part 1 then waits until both have left
    // 50,000-99,999.
    if ((play >= lo && play < hi) || (write >= lo && write < hi)) return;
    // Reached when the data filled the part to its last byte, or when no poll fell in the silence
    // after it.
    if (partEnd[part]) {
        xStop();
        return;
    }
    fillPart(part);
    part = int16_t((part + 1) % kParts);
}
