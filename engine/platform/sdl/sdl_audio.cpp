#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace plat {

namespace {
constexpr int kRate = 44100;
}

SdlAudio::SdlAudio() : mixer_(kRate), midi_(kRate) { mixer_.setMusic(&midi_); }

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    mixer_.setMusic(nullptr);
    if (sdlStarted_) {
        if (direct_) SDL_AudioQuit();
        else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::pull(void* self, uint8_t* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    size_t frames = size_t(len) / 4;
    a->mixer_.render(reinterpret_cast<int16_t*>(stream), frames);
    __atomic_add_fetch(&a->pulled_, frames, __ATOMIC_RELAXED);
}

uint64_t SdlAudio::framesPulled() const { return __atomic_load_n(&pulled_, __ATOMIC_RELAXED); }

bool SdlAudio::openDevice() {
    if (device_) return true;
    if (!sdlStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // No driver at all: try the silent one before giving up.
            if (SDL_AudioInit("dummy") != 0) return false;
            direct_ = true;
        }
        sdlStarted_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::pull;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        std::fprintf(stderr, "thn3: no sound output (%s); playing silently\n", SDL_GetError());
        SDL_AudioQuit();
        direct_ = true;
        if (SDL_AudioInit("dummy") != 0) return false;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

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
    if (openDevice()) mixer_.queueStream(frames, count);
}

std::unique_ptr<Audio> makeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace plat
