// The resource file reader: the chunk index checked at open, record reads
// bounded by their chunk, control lists read whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/control_records.h"
#include "engine/core/le.h"
#include "engine/core/res_file.h"
#include "tests/support/test_env.h"

namespace {

// Builds resource files chunk by chunk.
struct ResBuilder {
    std::vector<uint8_t> bytes{kResMagic, kResMagic + 8};
    // A chunk is five 32-bit values, 20 bytes in all, followed by the body. The last value is the
    // distance to the next chunk and normally equals the body's length; passing skip overrides it
    // to build a broken file.
    ResBuilder& chunk(int32_t type, int32_t sub, int32_t count, int32_t size, const std::vector<uint8_t>& body,
                      std::optional<int32_t> skip = {}) {
        tavr::ByteWriter w(bytes);
        w.i32(type);
        w.i32(sub);
        w.i32(count);
        w.i32(size);
        w.i32(skip ? *skip : int32_t(body.size()));
        w.bytes(body.data(), body.size());
        return *this;
    }
    // count records of `size` bytes, record i filled with the byte i + fill.
    ResBuilder& table(int32_t type, int32_t sub, int32_t count, int32_t size, uint8_t fill = 0) {
        std::vector<uint8_t> body;
        // With fill 0x10, record 2 is made of bytes 0x12, so a value read back tells which record
        // it came from.
        for (int32_t i = 0; i < count; ++i) body.insert(body.end(), size_t(size), uint8_t(i + fill));
        return chunk(type, sub, count, size, body);
    }
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }
};

// Builds a control record that is blank but for its code and id. xCtrlRecordSize leaves out the 4
// bytes of the code, so the zeros cover that size less the id, and the whole record is 4 bytes
// longer than the size.
std::vector<uint8_t> controlRecord(int32_t code, int32_t id) {
    std::vector<uint8_t> r;
    tavr::ByteWriter w(r);
    w.i32(code);
    w.i32(id);
    w.zeros(size_t(xCtrlRecordSize(code)) - 4);
    return r;
}

// Every case runs on a file and on the same bytes held in memory.
enum class Source { File, Memory };

class ResFileTest : public testenv::Headless, public testing::WithParamInterface<Source> {
protected:
    // Returns the status of the open, 0 for success. The file is written with a forward slash and
    // opened with a backslash, so the reader's handling of names is exercised as well.
    uint16_t open(const std::string& bytes) {
        if (GetParam() == Source::Memory) return res.xOpenBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        testenv::writeFile("DATA/TEST.RES", bytes);
        res.xSetName("DATA\\TEST.RES");
        return res.xOpen();
    }
    xcResFile res;
};

INSTANTIATE_TEST_SUITE_P(FileAndMemory, ResFileTest, testing::Values(Source::File, Source::Memory),
                         [](const testing::TestParamInfo<Source>& i) {
                             return std::string(i.param == Source::File ? "File" : "Memory");
                         });

TEST_P(ResFileTest, OpenRefusesWhatIsNotAWholeResourceFile) {
    ResBuilder good;
    good.table(1, 0, 2, 8);
    // Keeps the 8 bytes of magic and 12 of the 20 header bytes.
    std::string headerCut = good.str().substr(0, 8 + 12);
    std::string bodyCut = good.str().substr(0, good.str().size() - 1);
    // The counts are checked against the body at open: three records of 8 bytes need 24, but the
    // chunk that claims them carries 16.
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t status;
    } cases[] = {
        {"magic only", "[TAVR40]", 0},
        {"one chunk", good.str(), 0},
        {"shorter than the magic", "[TAVR4", xk_ERROR_RESMAGIC},
        {"wrong magic", "[TAVR39]", xk_ERROR_RESMAGIC},
        {"chunk header cut", headerCut, xk_ERROR_RESMAGIC},
        {"chunk body cut", bodyCut, xk_ERROR_RESMAGIC},
        {"records beyond the body", ResBuilder().chunk(1, 0, 3, 8, std::vector<uint8_t>(16)).str(),
         xk_ERROR_RESMAGIC},
        {"negative count", ResBuilder().chunk(1, 0, -1, 8, {}).str(), xk_ERROR_RESMAGIC},
        {"negative skip", ResBuilder().chunk(1, 0, 0, 8, {}, -4).str(), xk_ERROR_RESMAGIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.bytes), c.status);
        // The same reader is reused without closing, so a refused open must also leave it closed
        // when the case before had opened.
        EXPECT_EQ(res.xIsOpen(), c.status == 0);
    }
    // A name with no file behind it gives its own error, apart from the one for bad contents. This
    // goes to the disk for both sources.
    res.xSetName("DATA\\MISSING.RES");
    EXPECT_EQ(res.xOpen(), xk_ERROR_RESOPEN);
}

TEST_P(ResFileTest, MagicAloneOpensButFindsNothing) {
    ASSERT_EQ(open("[TAVR40]"), 0);
    xResChunkHeader h;
    uint8_t buf[8];
    xCtrlList list;
    EXPECT_EQ(res.xFindChunk(1, 0, &h), 0);
    EXPECT_EQ(res.xReadRecord(1, 0, 0, buf, sizeof buf), 0);
    EXPECT_EQ(res.xGetCtrlList(1, &list), 0);
    if (GetParam() == Source::Memory) {
        EXPECT_TRUE(std::filesystem::is_empty(".")) << "bytes in memory need no file";
    }
    res.xClose();
    EXPECT_FALSE(res.xIsOpen());
}

TEST_P(ResFileTest, RecordsAreReadWithinTheirChunkOnly) {
    ResBuilder b;
    // Chunk 2 holds 8-byte records of 0x10, 0x11 and 0x12; chunk 4 holds 4-byte records of 0x40
    // and 0x41.
    b.table(2, 0, 3, 8, 0x10).table(4, 0, 2, 4, 0x40);
    ASSERT_EQ(open(b.str()), 0);
    xResChunkHeader h;
    ASSERT_EQ(res.xFindChunk(2, 0, &h), 1);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.recordSize, 8);

    uint8_t buf[8];
    EXPECT_EQ(res.xReadRecord(2, 0, 2, buf, 8), 1);
    EXPECT_EQ(buf[0], 0x12);
    EXPECT_EQ(buf[7], 0x12);
    EXPECT_EQ(res.xReadRecord(2, 0, 3, buf, 8), 0) << "index equal to the count";
    EXPECT_EQ(res.xReadRecord(2, 0, -1, buf, 8), 0);
    // Record 1 is the last of its chunk, so filling 8 bytes from it would run past the body.
    EXPECT_EQ(res.xReadRecord(4, 0, 1, buf, 8), 0) << "a buffer larger than the record";
    // Clears the 0x12 bytes left by the earlier read, so that a zero in buf[2] proves only two
    // bytes were written.
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(res.xReadRecord(4, 0, 1, buf, 2), 1) << "a shorter buffer takes the record's first bytes";
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(buf[2], 0);
    EXPECT_EQ(res.xReadRecord(3, 0, 0, buf, 8), 0) << "no such chunk";
}

TEST_P(ResFileTest, ReadersDoNotShareAPosition) {
    ResBuilder b;
    b.table(1, 0, 4, 4, 0x10).table(2, 0, 4, 4, 0x20);
    ASSERT_EQ(open(b.str()), 0);
    uint8_t a[4], c[4];
    xResChunkHeader h;
    // A lookup between two reads of another chunk changes nothing for them.
    ASSERT_EQ(res.xReadRecord(1, 0, 1, a, 4), 1);
    ASSERT_EQ(res.xFindChunk(2, 0, &h), 1);
    ASSERT_EQ(res.xReadRecord(2, 0, 3, c, 4), 1);
    ASSERT_EQ(res.xReadRecord(1, 0, 2, a, 4), 1);
    EXPECT_EQ(a[0], 0x12);
    EXPECT_EQ(c[0], 0x23);
    std::vector<uint8_t> whole = res.xReadChunk(1, 0, &h);
    ASSERT_EQ(whole.size(), 16u);
    // Records are 4 bytes long, so byte 12 begins record 3, filled with 0x10 + 3.
    EXPECT_EQ(whole[12], 0x13);
}

TEST_P(ResFileTest, TheFirstOfTwoEqualChunksWins) {
    ResBuilder b;
    b.table(5, 0, 1, 4, 0x50).table(5, 0, 1, 4, 0x60);
    ASSERT_EQ(open(b.str()), 0);
    uint8_t r[4];
    ASSERT_EQ(res.xReadRecord(5, 0, 0, r, 4), 1);
    EXPECT_EQ(r[0], 0x50);
    // Both chunks stay in the index; only the lookup prefers the first.
    EXPECT_EQ(res.xChunkCount(), 2);
}

TEST_P(ResFileTest, ControlListsAreCheckedAndReadWhole) {
    std::vector<uint8_t> good;
    for (auto rec : {controlRecord(xCTRL_TEXT_BUTTON, 20), controlRecord(xCTRL_LABEL, 10)})
        good.insert(good.end(), rec.begin(), rec.end());
    std::vector<uint8_t> unknown = controlRecord(xCTRL_LINE, 1);
    // Overwrites the code in place, leaving the body as long as it was for the line control.
    tavr::putU32(unknown.data(), 15);  // a code without a class: its length is unknown
    // Leaves the second record one byte short while the chunk still claims two.
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);

    ResBuilder b;
    // Control records differ in length, so the chunk's record size is 0. The size check at open
    // therefore has nothing to measure, and the broken lists are refused only when they are asked
    // for.
    b.chunk(7, 3, 2, 0, good).chunk(7, 4, 0, 0, {}).chunk(7, 5, 1, 0, unknown).chunk(7, 6, 2, 0, cut).chunk(7, 0, 0, 0,
                                                                                                           {});
    ASSERT_EQ(open(b.str()), 0);

    xCtrlList list;
    ASSERT_EQ(res.xGetCtrlList(3, &list), 1);
    EXPECT_EQ(list.screenId, 3);
    EXPECT_EQ(list.count, 2);
    ASSERT_EQ(list.body.size(), good.size());
    // Each record in the body begins with its type code, followed by the control's id.
    tavr::ByteReader r(list.body);
    EXPECT_EQ(r.i32(), xCTRL_TEXT_BUTTON);
    EXPECT_EQ(r.i32(), 20);

    ASSERT_EQ(res.xGetCtrlList(4, &list), 1) << "an empty list loads";
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(res.xGetCtrlList(5, &list), 0) << "unknown type code";
    EXPECT_EQ(res.xGetCtrlList(6, &list), 0) << "last record cut";
    // The file does hold a chunk with sub 0, so this refusal comes from the id and not from a
    // failed search.
    EXPECT_EQ(res.xGetCtrlList(0, &list), 0) << "screen ids start at 1";
    EXPECT_EQ(res.xGetCtrlList(-3, &list), 0);
    EXPECT_EQ(res.xGetCtrlList(9, &list), 0) << "missing";
}

}  // namespace
