// The shield file record: what the reader takes from a file of each shape,
// and the writer's bytes read back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/state/shield_file.h"
#include "tests/support/test_env.h"

namespace {

using ShieldFiles = testenv::Headless;

// Lays out a record by hand: the layer in byte 0, the picture name from byte 1, zeros up to the
// end. file(0, "blue", 50) is one zero byte, four letters and 45 more zeros.
std::string file(int layer, const std::string& picture, size_t size) {
    std::string bytes(size, '\0');
    if (size > 0) bytes[0] = char(layer);
    // The replaced span is as long as what goes in, so the result keeps its size; a name longer
    // than size - 1 loses its tail.
    bytes.replace(1, std::min(picture.size(), size - 1), picture.substr(0, size - 1));
    return bytes;
}

TEST_F(ShieldFiles, TheReaderTakesTheRecordAndRefusesWhatIsNotOne) {
    std::filesystem::create_directories("SHIELD");
    const std::string fortyNine(49, 'x');
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        ShieldFileRead read;
        int layer;
        std::string drawn;
    };
    // The drawn name is the stored one behind a letter for the layer: b for 0, o for 1, c for 2.
    // Bytes after the fiftieth are ignored, and a name of 49 characters keeps 48 because the last
    // byte must end it.
    const std::vector<Case> cases = {
        {"a field", true, file(0, "blue", 50), ShieldFileRead::Read, 0, "bblue"},
        {"an overlay", true, file(1, "bend", 50), ShieldFileRead::Read, 1, "obend"},
        {"a charge, longer than the record", true, file(2, "lion", 80) + "tail", ShieldFileRead::Read, 2, "clion"},
        {"a name filling its field", true, file(2, fortyNine, 50), ShieldFileRead::Read, 2,
         "c" + fortyNine.substr(0, 48)},
        {"one byte short", true, file(2, "blue", 49), ShieldFileRead::Short, 0, ""},
        {"empty", true, std::string(), ShieldFileRead::Short, 0, ""},
        {"no file", false, std::string(), ShieldFileRead::Missing, 0, ""},
        {"layer 3", true, file(3, "odd", 50), ShieldFileRead::BadLayer, 3, ""},
        {"layer 255", true, file(255, "odd", 50), ShieldFileRead::BadLayer, 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the "no file" case would read what the case before it left behind.
        std::filesystem::remove("SHIELD/TEST.SHI");
        if (c.present) testenv::writeFile("SHIELD/TEST.SHI", c.bytes);
        // The record starts out filled, so that a refused read which leaves old contents in place
        // shows up as layer 1 or as "stale".
        ShieldFile f = makeShieldFile(1, "stale");
        ASSERT_EQ(readShieldFile("TEST.SHI", f), c.read);
        EXPECT_EQ(f.layer, c.layer);
        if (c.read == ShieldFileRead::Read) {
            EXPECT_EQ(shieldPictureName(f), c.drawn);
        } else if (c.read != ShieldFileRead::BadLayer) {
            EXPECT_EQ(f.picture[0], '\0') << "cleared";
        }
        // Holds after every outcome, refusals included, so the picture can be used as a C string.
        EXPECT_EQ(f.picture[sizeof f.picture - 1], '\0');
    }
}

TEST_F(ShieldFiles, TheWriterMakesTheRecordTheReaderReads) {
    std::filesystem::create_directories("SHIELD");
    const std::vector<uint8_t> bytes = shieldFileBytes(makeShieldFile(1, "chevron"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file(1, "chevron", 50));
    // A name longer than the field is cut to it.
    const std::string long60(60, 'n');
    // 60 letters come out as 48 and a closing zero, which together fill the 49 bytes after the
    // layer.
    const std::vector<uint8_t> cut = shieldFileBytes(makeShieldFile(2, long60.c_str()));
    EXPECT_EQ(std::string(cut.begin(), cut.end()), file(2, long60.substr(0, 48), 50));
    testenv::writeFile("SHIELD/OCHEVRON.SHI", bytes);
    testenv::writeFile("SHIELD/CLONGNAMES.SHI", cut);
    std::vector<std::string> found = findShieldFiles();
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared.
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, (std::vector<std::string>{"CLONGNAMES.SHI", "OCHEVRON.SHI"}));
    ShieldFile f;
    ASSERT_EQ(readShieldFile("OCHEVRON.SHI", f), ShieldFileRead::Read);
    EXPECT_EQ(shieldPictureName(f), "ochevron");
    EXPECT_EQ(shieldEntryName("OCHEVRON.SHI"), "OCHEVRON");
    EXPECT_EQ(shieldEntryName("CLONGNAMES.SHI"), "CLONGNAM") << "an entry's name is at most 8 characters";
}

}  // namespace
