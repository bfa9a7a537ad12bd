/*
 * Plays mixed sound, music and video sound through one SDL device, opened in the background on
 * first need. openDevice() starts the opening once and does not wait for it; SDL then calls pull()
 * for samples, which the mixer renders. The opening thread writes device_ and driver_, so they are
 * read after waitForDevice() has joined it.
 */
#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "engine/platform/backend.h"

namespace plat {

namespace {
constexpr int kRate = 44100;
}

SdlAudio::SdlAudio(DeviceOpener opener) : mixer_(kRate), midi_(kRate), opener_(std::move(opener)) {
    mixer_.setMusic(&midi_);
    // The default opener holds this, so the object must stay at its address.
    if (!opener_) opener_ = [this](const void* wanted, std::string& driver) { return openWithSdl(wanted, driver); };
}

SdlAudio::~SdlAudio() {
    // The opening thread may still be writing the members used below, so it is joined first.
    // Closing the device then ends the callbacks before the music is taken from the mixer.
    waitForDevice();
    if (device_) SDL_CloseAudioDevice(device_);
    mixer_.setMusic(nullptr);
    // The driver was started by name, not as a subsystem, so that starting it
    // off the main thread touches none of SDL's subsystem counts.
    if (sdlStarted_) SDL_AudioQuit();
}

void SdlAudio::pull(void* self, uint8_t* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    // Four bytes a frame, two channels of 16 bits: 4096 bytes are 1024 frames.
    size_t frames = size_t(len) / 4;
    a->mixer_.render(reinterpret_cast<int16_t*>(stream), frames);
    __atomic_add_fetch(&a->pulled_, frames, __ATOMIC_RELAXED);
}

uint64_t SdlAudio::framesPulled() const { return __atomic_load_n(&pulled_, __ATOMIC_RELAXED); }

// Tries the usual drivers, then SDL's dummy driver, which discards the sound but keeps calling
// pull(), so playback still moves on. Returns 0 if that fails too.
uint32_t SdlAudio::openWithSdl(const void* wanted, std::string& driver) {
    SDL_AudioSpec want = *static_cast<const SDL_AudioSpec*>(wanted), have{};
    // SDL_AUDIODRIVER, else the first driver that starts.
    uint32_t device = 0;
    if (SDL_AudioInit(nullptr) == 0) {
        sdlStarted_ = true;
        // The last 0 allows no changes to the format: SDL converts if the hardware differs, so
        // pull() can count on 16-bit stereo.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!device) {
        std::fprintf(stderr, "%s: no sound output (%s); playing silently\n", programName(), SDL_GetError());
        if (sdlStarted_) SDL_AudioQuit();
        sdlStarted_ = false;
        if (SDL_AudioInit("dummy") != 0) return 0;
        sdlStarted_ = true;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device) return 0;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    // SDL opens a device paused; no samples are pulled until this call.
    SDL_PauseAudioDevice(device, 0);
    return device;
}

int SdlAudio::runOpening(void* self) {
    auto* a = static_cast<SdlAudio*>(self);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::pull;
    want.userdata = a;
    a->device_ = a->opener_(&want, a->driver_);
    if (!a->device_) a->openingFailed_ = true;
    return 0;
}

bool SdlAudio::openDevice() {
    // The exchange lets just the first caller start the opening, even if several come at once.
    if (!openingBegun_.exchange(true)) {
        opening_ = SDL_CreateThread(&SdlAudio::runOpening, "thn3 sound", this);
        if (!opening_) runOpening(this);  // no thread to be had: open here
    }
    // True also while the opening is still under way; a failure shows in later calls.
    return !openingFailed_;
}

bool SdlAudio::waitForDevice() {
    // Does not start an opening itself: with none begun there is nothing to wait for.
    if (!openingBegun_) return false;
    if (opening_) SDL_WaitThread(opening_, nullptr);
    // SDL frees the thread when it is waited for, so the handle is cleared and a second call skips
    // the wait.
    opening_ = nullptr;
    return device_ != 0;
}

std::string SdlAudio::driver() { return waitForDevice() ? driver_ : std::string(); }

bool SdlAudio::openSound() {
    soundOn_ = openDevice();
    return soundOn_;
}

void SdlAudio::closeSound() {
    // The device stays for music and video sound; the players release their
    // buffers before sound goes off.
    soundOn_ = false;
}

int SdlAudio::createBuffer(const PcmFormat& fmt, uint32_t bytes) {
    // Refused while sound is off, even though the device may still be open for music.
    if (!soundOn_) return -1;
    return mixer_.create(fmt, bytes);
}

bool SdlAudio::midiOpen(const std::string& nativePath, std::string* error) {
    if (!openDevice()) {
        if (error) *error = "There is no sound output for music.";
        return false;
    }
    return midi_.open(nativePath, error);
}

void SdlAudio::queueVideoSound(const int16_t* frames, size_t count) {
    // Does not depend on soundOn_; once the opening is known to have failed, the frames are
    // dropped.
    if (openDevice()) mixer_.queueStream(frames, count);
}

std::unique_ptr<Audio> makeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace plat
