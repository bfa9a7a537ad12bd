// Every scenario of the kit loaded into the editor and written back in a
// scratch folder: the object files the editor keeps as they are come back
// byte for byte, the files the kit lacks stay missing, and a second load
// and write gives the first write's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "editor/scenario_loader.h"
#include "editor/scenario_writer.h"
#include "editor/editor_paths.h"
#include "engine/core/file.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/state_digest.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "tests/integration/sample_loading.h"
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
        // Kept for the game's end-to-end runs on what the editor wrote.
        if (const char* keep = std::getenv("THN3_EDITED_OUT")) {
            const fs::path to = fs::path(keep) / sample;
            fs::create_directories(to);
            for (const auto& [name, bytes] : first) testenv::writeFile((to / name).string(), bytes);
        }
        ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
        ASSERT_TRUE(editor::writeScenarioData());
        EXPECT_TRUE(writtenFiles() == first);
    }
}

// Every file of a folder, by name.
std::map<std::string, std::string> folderFiles(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().filename().string()] = testenv::readFile(e.path().string());
    return out;
}

// A save of a scenario nobody changed writes back what it read, and a
// second and third save write it again: CITY.INI's groups as they were
// (their capitals, their order), MAP.DAT with each city marked for the
// owner CITY.INI gives it, ITEM.INI's records in the order read, every
// other file of the folder as it was. A file the kit lacks may come as the
// writer's empty list.
TEST_F(RoundTrip, AnUnchangedScenarioSavedThreeTimesIsWhatWasRead) {
    openEditor();
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        fs::remove_all("SCENARIO/RT");
        fs::copy(std::string("SCENARIO/") + sample, "SCENARIO/RT");
        const auto read = folderFiles("SCENARIO/RT");
        ASSERT_TRUE(editor::setCurrentScenarioName("RT"));
        for (int save = 1; save <= 3; ++save) {
            SCOPED_TRACE("save " + std::to_string(save));
            ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
            ASSERT_TRUE(editor::writeScenarioData());
            const auto written = folderFiles("SCENARIO/RT");
            for (const auto& [name, bytes] : read) {
                SCOPED_TRACE(name);
                ASSERT_TRUE(written.count(name));
                EXPECT_TRUE(written.at(name) == bytes) << "sizes " << bytes.size() << " -> " << written.at(name).size();
            }
            for (const auto& [name, bytes] : written)
                if (!read.count(name)) {
                    EXPECT_EQ(bytes, std::string(2, '\0')) << name << " was added";
                }
        }
    }
}

// The game loads a folder the editor wrote as it loads the kit's: the same
// state, by its digest, with one seed and one set of options.
TEST_F(RoundTrip, TheGameLoadsTheWrittenFoldersAsTheKits) {
    openEditor();
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        const std::string kit = std::string("SCENARIO/") + sample + "/";
        fs::remove_all("SCENARIO/RT");
        fs::copy(kit, "SCENARIO/RT");
        xSetDataDirResolver(editor::resolveEditorPath);
        ASSERT_TRUE(editor::setCurrentScenarioName("RT"));
        ASSERT_TRUE(editor::loadScenarioForEditing()) << loadErrorText();
        ASSERT_TRUE(editor::writeScenarioData());

        // The game's pictures are not the editor's bitmaps: none are loaded.
        registerGamePaths();
        NoPictures none;
        setPictureService(&none);
        auto digest = [&] {
            sampleload::emptyGameForLoad(sample);
            EXPECT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
            return computeStateDigest();
        };
        const uint64_t fromKit = digest();
        // The written files in the sample's own folder, so that only they differ.
        fs::remove_all("SCENARIO/KEPT");
        fs::copy(kit, "SCENARIO/KEPT");
        for (const char* name : kWritten) {
            fs::remove(kit + name);
            if (fs::exists(std::string("SCENARIO/RT/") + name))
                fs::copy_file(std::string("SCENARIO/RT/") + name, kit + name);
        }
        EXPECT_EQ(digest(), fromKit);
        fs::remove_all(kit);
        fs::rename("SCENARIO/KEPT", kit);
        setPictureService(nullptr);
    }
    xSetDataDirResolver(editor::resolveEditorPath);
}

}  // namespace
