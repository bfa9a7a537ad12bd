// The engine resource file: fonts, bitmap lists, media lists, image frames,
// screen layouts and control lists, as chunks of records looked up by
// (type, sub-id). The whole chunk index is read and checked when the file
// opens, so a lookup never runs past the file, and every read names its own
// offset: readers never share a file position.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/file.h"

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
    int32_t recordSize;  // 0 in control lists, whose records vary by class
    int32_t skip;        // bytes of body after this header
};
#pragma pack(pop)
static_assert(sizeof(xResChunkHeader) == 20, "chunk header is 20 bytes");

inline constexpr char kResMagic[8] = {'[', 'T', 'A', 'V', 'R', '4', '0', ']'};

// One screen's control list, read whole: the screen loader walks the body
// (type code, then the class's record, count times) with its own reader.
struct xCtrlList {
    int32_t screenId = 0;
    int32_t count = 0;
    int32_t recordSize = 0;
    std::vector<uint8_t> body;
};

// The largest resource file opened (larger: 0x19, named on the standard
// error, nothing read).
inline constexpr uint32_t kMaxResFileBytes = 256u << 20;

class xcResFile {
public:
    xcResFile();
    // Opens the stored name: 0, 0x14 cannot open, 0x19 short, wrong magic,
    // larger than kMaxResFileBytes or a chunk that runs past the end of the
    // file.
    uint16_t xOpen();
    // The same checks on the bytes of a resource file held in memory, which
    // the object keeps until it closes (tools and fuzzing read no file).
    uint16_t xOpenBytes(std::vector<uint8_t> bytes);
    void xClose();
    bool xIsOpen() const { return inMemory_ || file_.xIsOpen(); }
    void xSetName(const char* name);
    const char* xGetName() const { return name_; }

    // 1 and the header when a chunk matches (the first in file order); 0 otherwise.
    int xFindChunk(int32_t type, int32_t subId, xResChunkHeader* header);
    // 1 when `size` bytes of record `index` were read: the chunk exists, the
    // index lies in 0..count-1 and its records hold at least `size` bytes (a
    // longer record gives its first `size` bytes). 0 otherwise.
    int xReadRecord(int32_t type, int32_t subId, int32_t index, void* buffer, uint32_t size);
    template <class T>
    int xReadRecord(int32_t type, int32_t subId, int32_t index, T& out) {
        return xReadRecord(type, subId, index, &out, uint32_t(sizeof(T)));
    }
    // The records of a chunk, in one read (empty when it is missing).
    std::vector<uint8_t> xReadChunk(int32_t type, int32_t subId, xResChunkHeader* header);
    // 1 and the control list of a screen (chunk 7, sub-id = screen id); 0 for
    // a screen id of 0 or less, a missing chunk, or a list whose records have
    // an unknown type code or run past the chunk.
    int xGetCtrlList(int32_t screenId, xCtrlList* out);

    // The chunk index in file order, for tools that walk every chunk.
    int xChunkCount() const { return int(chunks_.size()); }
    const xResChunkHeader* xChunkAt(int i) const;

private:
    struct Chunk {
        xResChunkHeader header;
        uint32_t body;  // file offset of record 0
    };
    const Chunk* find(int32_t type, int32_t subId) const;
    bool readAt(uint32_t offset, void* buffer, uint32_t n);
    uint16_t indexChunks(uint32_t size);

    char name_[41];
    xcFile file_;
    std::vector<uint8_t> memory_;
    bool inMemory_ = false;
    std::vector<Chunk> chunks_;
};

// Walks a control list body: true when `count` records, each a known type
// code followed by its class's record, lie within it.
bool xCtrlListWellFormed(const uint8_t* body, size_t size, int32_t count);

extern xcResFile xResFile;
