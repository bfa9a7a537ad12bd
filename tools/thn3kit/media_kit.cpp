// kitWriteMedia: every media file of the kit, made and written.
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/platform/files.h"
#include "engine/platform/video_encoder.h"
#include "tools/thn3kit/media_kit.h"

namespace fs = std::filesystem;

namespace kitmedia {

namespace {

constexpr int kRate = 22050;

// One entry of the kit's media list: the name and description shown to callers, with the function
// that makes the contents.
struct Maker {
    MediaFile file;
    std::function<std::vector<uint8_t>()> bytes;  // empty for the video, written by FFmpeg
};

// The one list behind both the public file list and the writing, so a file added here appears in
// both. Names are relative to the game directory and use backslashes. An entry with a null maker
// goes to `writeVideo`.
const std::vector<Maker>& makers() {
    static const std::vector<Maker> list = {
        {{"SOUNDS\\CLICK.WAV", "a short knock (8-bit, 11,025 Hz)"},
         [] {
             std::vector<int16_t> s = synthCue("CLICK", 11025);
             std::vector<uint8_t> u(s.size());
             // Keeps the high byte and moves it to the unsigned range of 8-bit WAV, where silence
             // is 128: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
             for (size_t i = 0; i < s.size(); ++i) u[i] = uint8_t((s[i] >> 8) + 128);
             return wavFile8(u, 11025);
         }},
        {{"SOUNDS\\CHIME.WAV", "a bell"}, [] { return wavFile16(synthCue("CHIME", kRate), kRate); }},
        {{"SOUNDS\\WHOOSH.WAV", "a rush of air"}, [] { return wavFile16(synthCue("WHOOSH", kRate), kRate); }},
        {{"SOUNDS\\DRUM.WAV", "a low drum"}, [] { return wavFile16(synthCue("DRUM", kRate), kRate); }},
        {{"SOUNDS\\AMBIENT.WAV", "two seconds of drones and wind, long enough to stream"},
         [] { return wavFile16(synthCue("AMBIENT", kRate), kRate); }},
        {{"CONNECT.WAV", "the launcher's greeting: two rising notes"},
         [] { return wavFile16(synthCue("CONNECT", kRate), kRate); }},
        {{"MUSIC\\THEME.MID", "the theme, three parts"}, [] { return themeTune(); }},
        {{"VIDEO\\EMBLEM.FLC", "a turning emblem, 12 frames"},
         [] {
             Animation a = emblemAnimation();
             return encodeFlc(a.width, a.height, a.msPerFrame, a.rgb, a.frames);
         }},
        {{"VIDEO\\BANNER.AVI", "sliding colour bars with a tone, two seconds"}, nullptr},
        {{"VIDEO\\GRINTRO.SMK", "the intro: a sun rising over hills, 320 x 200, three seconds"},
         [] { return encodeSmk(kitVideo("GRINTRO", 320, 200, 30)); }},
        {{"VIDEO\\lo_GRINTRO.SMK", "the intro at 160 x 100"},
         [] { return encodeSmk(kitVideo("GRINTRO", 160, 100, 30)); }},
        {{"CAMPAIGN\\TRIAL\\TRIALIN.SMK", "before the campaign's first scenario: a banner on a hill, two seconds"},
         [] { return encodeSmk(kitVideo("TRIALIN", 320, 200, 20)); }},
        {{"CAMPAIGN\\TRIAL\\lo_TRIALIN.SMK", "the same at 160 x 100"},
         [] { return encodeSmk(kitVideo("TRIALIN", 160, 100, 20)); }},
        {{"CAMPAIGN\\TRIAL\\TRIALWON.SMK", "after the first scenario is won, two seconds"},
         [] { return encodeSmk(kitVideo("TRIALWON", 320, 200, 20)); }},
        {{"CAMPAIGN\\TRIAL\\lo_TRIALWON.SMK", "the same at 160 x 100"},
         [] { return encodeSmk(kitVideo("TRIALWON", 160, 100, 20)); }},
    };
    return list;
}

std::string nativeIn(const std::string& gameDir, std::string winName) {
    for (char& c : winName)
        if (c == '\\') c = '/';
    return (fs::path(gameDir) / winName).string();
}

bool writeVideo(const std::string& path, std::string* error) {
    VideoPlan plan;
    plat::AviSource src;
    src.width = plan.width;
    src.height = plan.height;
    src.framesPerSecond = plan.framesPerSecond;
    for (int f = 0; f < plan.frames; ++f) src.pictures.push_back(bannerPicture(plan, f));
    src.soundRate = kRate;
    // The sound lasts exactly as long as the pictures. Multiplying before dividing keeps the
    // integer result from losing a fraction of a second.
    size_t samples = size_t(kRate) * size_t(plan.frames) / size_t(plan.framesPerSecond);
    for (size_t i = 0; i < samples; ++i) {
        double t = double(i) / kRate;
        // Fades the 440 Hz tone in and out over 50 ms (the factor 20 reaches 1 at t = 0.05), so it
        // does not click at either end. The peak of 9000 is well inside the 16-bit range.
        double env = std::min(1.0, std::min(t * 20, (double(samples - i) / kRate) * 20));
        src.sound.push_back(int16_t(std::lround(9000 * env * std::sin(2 * 3.14159265358979 * 440 * t))));
    }
    // Written beside its place and renamed in, so a failure leaves no half file.
    std::string temp = path + ".tmp";
    if (!plat::writeAvi(temp, src, error)) {
        // The removal has its own error code, which is ignored, so the caller still sees the
        // encoder's message.
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec && error) *error = path + ": cannot be written";
    return !ec;
}

}  // namespace

// Copied from `makers()` once, on the first call; later calls return the same vector, so the
// reference stays valid.
const std::vector<MediaFile>& kitMediaFiles() {
    static const std::vector<MediaFile> files = [] {
        std::vector<MediaFile> v;
        for (const auto& m : makers()) v.push_back(m.file);
        return v;
    }();
    return files;
}

}  // namespace kitmedia

// Writes the files in list order and stops at the first failure; those already written stay in
// place.
bool kitWriteMedia(const std::string& gameDir, std::string* error) {
    for (const auto& m : kitmedia::makers()) {
        std::string path = kitmedia::nativeIn(gameDir, m.file.name);
        std::error_code ec;
        // The result in `ec` is not checked here: if the directory could not be made, the write
        // below fails and reports the path.
        fs::create_directories(fs::path(path).parent_path(), ec);
        // An empty function marks the video, which is encoded to a path rather than built as bytes
        // in memory.
        if (!m.bytes) {
            if (!kitmedia::writeVideo(path, error)) return false;
            continue;
        }
        std::vector<uint8_t> bytes = m.bytes();
        if (!plat::writeFileAtomic(path, bytes.data(), bytes.size())) {
            if (error) *error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}
