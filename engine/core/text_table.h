// The text table: every text a program shows, fetched by number and variant
// from one file loaded whole (the game's TAVRTEXT.TEX, the editor's
// EDTEXT.TEX). Results go into four rotating buffers, so up to four can be
// used at once, for instance as arguments of one formatted message.
//
// File: a 32-bit length L, then L bytes of data: an index of 32-bit offsets
// (entry n = text n's variant list), variant lists (16-bit count V, two
// unused bytes, V 32-bit string offsets) and zero-terminated strings; all
// offsets are relative to the data. Every offset is checked against the data
// before use, so a text number or variant outside the table gives "".
#pragma once
#include <cstdint>
#include <string_view>

// The largest text table file loaded; a larger one is named on the standard
// error and not read.
inline constexpr uint32_t kMaxTextTableBytes = 16u << 20;

class xcTextTable {
public:
    explicit xcTextTable(const char* fileName);
    ~xcTextTable();
    xcTextTable(const xcTextTable&) = delete;
    xcTextTable& operator=(const xcTextTable&) = delete;

    // 1 when loaded (also when it already was); a name replaces the stored one.
    int xLoad(const char* fileName = nullptr);
    // The text, cut at 79 characters, in the next of the four buffers;
    // variant -1 draws one from the engine dice (or `variantDraw`). "" when nothing is loaded or
    // the number or variant is not in the table.
    const char* xGetText(int32_t number, int32_t variant);
    void xFree();

    bool xIsLoaded() const { return loaded != 0; }
    const char* xGetName() const { return fileName; }
    // The index's length: numbers 0..count-1 have entries.
    int32_t xTextCount() const { return textCount; }
    // Variants of a text; 0 for a number without entry or a list outside the data.
    int32_t xVariantCount(int32_t number) const;
    // A variant as stored (not cut), up to its terminator or the end of the
    // data; empty when it is not in the table.
    std::string_view xRawText(int32_t number, int32_t variant) const;

    // Our extension: where variant -1 is drawn, given the number of variants
    // (0..variants - 1 back). Null draws from the engine dice; a game whose
    // machines must draw the dice alike points it at a generator of its own.
    using VariantDrawFn = int (*)(int variants);
    VariantDrawFn variantDraw = nullptr;

    static constexpr int kBuffers = 4;
    static constexpr int kBufferSize = 80;

    int16_t nextBuffer;
    char buffers[kBuffers][kBufferSize];
    char fileName[43];
    uint8_t* data;
    int32_t loaded;

private:
    // Offset of text n's variant list, or -1 when it lies outside the data.
    int64_t listOffset(int32_t number) const;
    uint32_t dataSize = 0;
    int32_t textCount = 0;
};

// The game's table.
extern xcTextTable xTextTable;
