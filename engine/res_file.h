// The engine resource file: fonts, bitmap lists, media lists, image frames,
// screen layouts and control lists, as chunks of fixed-size records looked up
// by (type, sub-id). The whole chunk index is read and checked when the file
// opens, so a lookup never runs past the file and readers do not share a
// file position.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/file.h"

enum : int32_t {
    xRES_FONTS = 1,
    xRES_BITMAPS = 2,
    xRES_MEDIA = 3,
    xRES_FRAMES = 4,
    xRES_PAGES = 5,
    xRES_POPUPS = 6,
    xRES_CONTROLS = 7,
};

enum : uint16_t { xk_ERROR_RESOPEN = 0x14, xk_ERROR_RESMAGIC = 0x19 };

#pragma pack(push, 1)
struct xResChunkHeader {
    int32_t type;
    int32_t subId;
    int32_t count;
    int32_t recordSize;
    int32_t skip;  // bytes of body after this header
};
#pragma pack(pop)
static_assert(sizeof(xResChunkHeader) == 20, "chunk header is 20 bytes");

inline constexpr char kResMagic[8] = {'[', 'T', 'A', 'V', 'R', '4', '0', ']'};

class xcResFile {
public:
    xcResFile();
    // Opens the stored name: 0, 0x14 cannot open, 0x19 short, wrong magic
    // or a chunk that runs past the end of the file.
    uint16_t xOpen();
    void xClose();
    bool xIsOpen() const { return file_.xIsOpen(); }
    void xSetName(const char* name);
    const char* xGetName() const { return name_; }

    // 1 and the header when a chunk matches (the first in file order); 0 otherwise.
    int xFindChunk(int32_t type, int32_t subId, xResChunkHeader* header);
    // 1 when the whole record was read; 0 for a missing chunk or an index
    // outside 0..count-1. The buffer holds the chunk's record size.
    int xReadRecord(int32_t type, int32_t subId, int32_t index, void* buffer);
    // The records of a chunk, in one read (empty when it is missing).
    std::vector<uint8_t> xReadChunk(int32_t type, int32_t subId, xResChunkHeader* header);

private:
    struct Chunk {
        xResChunkHeader header;
        uint32_t body;  // file offset of record 0
    };
    const Chunk* find(int32_t type, int32_t subId) const;
    bool readAt(uint32_t offset, void* buffer, uint32_t n);

    char name_[41];
    xcFile file_;
    std::vector<Chunk> chunks_;
};

extern xcResFile xResFile;
