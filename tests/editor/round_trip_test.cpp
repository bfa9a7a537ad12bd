// Every scenario of the kit loaded into the editor and written back in a
// scratch folder: the object files the editor keeps as they are come back
// byte for byte, the files the kit lacks stay missing, and a second load
// and write gives the first write's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "editor/scenario_loader.h"
#include "editor/scenario_writer.h"
#include "game/state/read_error.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

const char* const kSamples[] = {"FRAY", "GRANDVEL", "LASTKEEP", "QUADMERE", "SPECK", "TUTORIAL", "TWINFEN", "TWINFENA"};
const char* const kWritten[] = {"MAP.DAT", "RUIN.DAT", "SITE.DAT", "CITY.DAT", "CITY.INI", "HERO.INI", "ARMY.INI", "ITEM.INI"};

std::map<std::string, std::string> writtenFiles() {
    std::map<std::string, std::string> out;
    for (const char* name : kWritten)
        if (fs::exists(std::string("SCENARIO/RT/") + name)) out[name] = testenv::readFile(std::string("SCENARIO/RT/") + name);
    return out;
}

class RoundTrip : public EditorModel {};

TEST_F(RoundTrip, EveryKitScenarioComesBackAsItWas) {
    openEditor();
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        const std::string kit = std::string("SCENARIO/") + sample + "/";
        fs::remove_all("SCENARIO/RT");
        fs::copy(kit, "SCENARIO/RT");
        ASSERT_TRUE(editor::setCurrentScenarioName("RT"));
        ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
        ASSERT_TRUE(editor::writeScenarioData());
        for (const char* name : {"RUIN.DAT", "SITE.DAT", "CITY.DAT", "HERO.INI", "ARMY.INI"}) {
            SCOPED_TRACE(name);
            const std::string written = std::string("SCENARIO/RT/") + name;
            if (fs::exists(kit + name)) {
                ASSERT_TRUE(fs::exists(written));
                EXPECT_TRUE(testenv::readFile(written) == testenv::readFile(kit + name));
            } else if (std::string(name) == "HERO.INI" || std::string(name) == "ARMY.INI") {
                EXPECT_FALSE(fs::exists(written));
            } else {
                EXPECT_EQ(testenv::readFile(written), std::string(2, '\0'));
            }
        }
        const auto first = writtenFiles();
        ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
        ASSERT_TRUE(editor::writeScenarioData());
        EXPECT_TRUE(writtenFiles() == first);
    }
}

}  // namespace
