/*
 * Translates between a table of presets and the packed bits of the game options. Applying writes a
 * row through put, and matching reads the same bits back through get. Both walk kFields, so one
 * list decides where each value lives.
 */
#include "game/frontend/option_presets.h"

#include <cstdint>

#include "game/frontend/game_options.h"

namespace {

// One field of a preset row: byte, lowest bit, width.
struct PresetField {
    uint8_t byte;
    uint8_t bit;
    uint8_t width;
};

// The order must match the columns of PresetRow::field. Entry 7, {4, 3, 5}, is the upper five bits
// of byte 4, which hold 20 in every preset.
constexpr PresetField kFields[20] = {
    {2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {2, 4, 1}, {2, 5, 1}, {3, 1, 1}, {4, 0, 1}, {4, 3, 5}, {5, 0, 3}, {5, 3, 3},
    {6, 0, 1}, {6, 1, 2}, {7, 1, 2}, {7, 3, 1}, {7, 4, 1}, {7, 5, 1}, {7, 6, 1}, {7, 7, 1}, {8, 0, 1}, {8, 1, 1},
};

struct PresetRow {
    int16_t field[20];
    int16_t count;   // every side's start-city count
    int16_t flag;    // every side's flag
    int16_t budget;  // every side's purchase budget
};

constexpr PresetRow kPresets[kOptionPresets] = {
    {{0, 1, 1, 0, 0, 0, 0, 20, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0}, 1, 0, 500},
    {{0, 1, 1, 0, 0, 0, 0, 20, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 500},
    {{0, 0, 1, 0, 0, 0, 1, 20, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 500},
    {{0, 0, 0, 1, 1, 0, 0, 20, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 500},
    {{0, 0, 0, 0, 0, 0, 1, 20, 0, 0, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 500},
};

// Changes only the field's own bits. For {4, 3, 5} the mask is 0xF8 and the value 20 becomes 0xA0;
// a value too wide for its field is cut off rather than spilling into its neighbours.
void put(GameOptions& o, const PresetField& f, int value) {
    uint8_t mask = uint8_t(((1u << f.width) - 1u) << f.bit);
    o.byte[f.byte] = uint8_t((o.byte[f.byte] & ~mask) | ((unsigned(value) << f.bit) & mask));
}

int get(const GameOptions& o, const PresetField& f) { return (o.byte[f.byte] >> f.bit) & ((1 << f.width) - 1); }

}  // namespace

bool applyOptionPreset(int preset, GameOptions& options) {
    if (preset < 0 || preset >= kOptionPresets) return false;
    const PresetRow& row = kPresets[preset];
    options.byte[0] = uint8_t(preset);
    for (int i = 0; i < 20; ++i) put(options, kFields[i], row.field[i]);
    // This bit lies outside kFields, so the loop above leaves it alone; left set, it would make
    // matchOptionPreset answer -1.
    options.byte[5] = uint8_t(options.byte[5] & ~0x40);
    for (int s = 0; s < 8; ++s) {
        options.byte[9 + s] = uint8_t(row.count);
        options.byte[17 + s] = uint8_t(row.flag);
        options.startBudget[s] = row.budget;
    }
    // Runs last so that it sees the complete set of options.
    clearForbiddenOptions(options);
    return true;
}

int matchOptionPreset(const GameOptions& options) {
    if (options.byte[5] & 0x40) return -1;
    for (int p = 0; p < kOptionPresets; ++p) {
        const PresetRow& row = kPresets[p];
        bool same = true;
        for (int i = 0; i < 20 && same; ++i) same = get(options, kFields[i]) == row.field[i];
        for (int s = 0; s < 8 && same; ++s)
            same = options.byte[9 + s] == row.count && options.byte[17 + s] == row.flag &&
                   options.startBudget[s] == row.budget;
        if (same) return p;
    }
    return -1;
}
