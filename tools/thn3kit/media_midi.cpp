// The standard MIDI file writer and the kit's theme.
#include <algorithm>

#include "engine/core/le.h"
#include "tools/thn3kit/media_kit.h"

namespace kitmedia {

namespace {

// The loop collects seven-bit groups lowest first, then sends them in reverse, so the highest
// group leads and every byte but the last sent carries the 0x80 bit. 200 is collected as 48, 81
// (hex) and written 81 48. Zero still gives one byte, and five bytes hold any 32-bit value.
void putVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out.push_back(bytes[--n]);
}

void putBigU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void putBigU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// A zero velocity makes a note-off (0x80), any other a note-on (0x90). The channel is or-ed into
// the status byte, so it must stay within 0..15.
MidiEvent note(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity) {
    return {tick, {uint8_t((velocity ? 0x90 : 0x80) | channel), key, velocity}};
}

}  // namespace

std::vector<uint8_t> smfFile(uint16_t ticksPerQuarter, const std::vector<MidiTrack>& tracks) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    putBigU32(out, 6);
    putBigU16(out, 1);
    putBigU16(out, uint16_t(tracks.size()));
    putBigU16(out, ticksPerQuarter);
    for (MidiTrack t : tracks) {
        // Deltas are unsigned, so an event out of order would wrap to a huge wait. The sort is
        // stable because events of one tick must keep their order: a part's instrument and volume
        // come before its first note, all at tick 0.
        std::stable_sort(t.begin(), t.end(), [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
        // The track is built apart because its byte length goes out ahead of it.
        std::vector<uint8_t> body;
        uint32_t last = 0;
        for (const auto& e : t) {
            putVarLen(body, e.tick - last);
            last = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        // The end mark is added here, so a caller's track must not carry its own.
        putVarLen(body, 0);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});  // end of track
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBigU32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

std::vector<uint8_t> themeTune() {
    constexpr uint16_t kQuarter = 96;
    constexpr uint32_t kBar = 4 * kQuarter;
    // Tempo 100 beats a minute: 600,000 microseconds a quarter note.
    MidiTrack tempo = {{0, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}}, {0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}};
    // A modal melody in D: (key, length in eighths); 0 is a rest.
    static const uint8_t melody[][2] = {
        {62, 2}, {65, 2}, {69, 3}, {67, 1}, {65, 2}, {64, 2}, {62, 4},  {60, 2}, {62, 2}, {64, 2}, {65, 2},
        {67, 4}, {69, 4}, {74, 3}, {72, 1}, {69, 2}, {67, 2}, {65, 2},  {67, 2}, {69, 4}, {65, 2}, {64, 2},
        {62, 2}, {60, 2}, {62, 8}, {0, 4},  {69, 2}, {70, 2}, {72, 4}, {70, 2}, {69, 2}, {67, 4}, {65, 8},
    };
    MidiTrack lead = {{0, {0xC0, 73}}, {0, {0xB0, 7, 100}}};  // flute
    uint32_t tick = 0;
    for (const auto& n : melody) {
        // An eighth is 48 ticks, so a length of 3 gives 144.
        uint32_t len = uint32_t(n[1]) * kQuarter / 2;
        if (n[0]) {
            lead.push_back(note(tick, 0, n[0], 90));
            lead.push_back(note(tick + len - 4, 0, n[0], 0));
        }
        tick += len;
    }
    // Rounded up so the accompaniment covers a part-filled last bar: the melody's 92 eighths are
    // 4416 ticks, or 11.5 bars, which gives 12.
    uint32_t bars = (tick + kBar - 1) / kBar;
    // Strings on the chord of each bar, a low drone under them.
    static const uint8_t chords[][3] = {{50, 57, 62}, {48, 55, 60}, {46, 53, 58}, {48, 55, 60}};
    MidiTrack strings = {{0, {0xC1, 48}}, {0, {0xB1, 7, 70}}};
    MidiTrack bass = {{0, {0xC2, 32}}, {0, {0xB2, 7, 90}}};
    for (uint32_t b = 0; b < bars; ++b) {
        const auto& c = chords[b % 4];
        uint32_t at = b * kBar;
        // Each key's on and off are pushed together, so ticks jump back between keys; smfFile puts
        // them in order.
        for (uint8_t k : c) {
            strings.push_back(note(at, 1, k, 60));
            strings.push_back(note(at + kBar - 8, 1, k, 0));
        }
        // Two notes a bar, on beats 0 and 2, an octave under the chord's lowest key. Both use the
        // same key, so each is released 8 ticks before the next half bar (at 184 and 376) to let
        // it sound anew.
        for (uint32_t q = 0; q < 4; q += 2) {
            bass.push_back(note(at + q * kQuarter, 2, uint8_t(c[0] - 12), 80));
            bass.push_back(note(at + (q + 2) * kQuarter - 8, 2, uint8_t(c[0] - 12), 0));
        }
    }
    return smfFile(kQuarter, {tempo, lead, strings, bass});
}

}  // namespace kitmedia
