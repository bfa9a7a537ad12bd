// The editor opened on the kit in a scratch game folder (the shell's
// fixture), with a current scenario folder SCENARIO\WEST\ of its own and a
// small map in the game's map globals.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/map_objects.h"
#include "editor/save_notice.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/scenario_loader.h"
#include "game/state/data_dir.h"
#include "game/state/map_file.h"
#include "game/state/pictures.h"
#include "game/state/read_error.h"
#include "tests/integration/editor_screens.h"
#include "tests/integration/sample_loading.h"
#include "tests/tools/kit_fixture.h"

namespace editortest {

inline int16_t le16(const std::string& bytes, size_t at) {
    return int16_t(uint8_t(bytes.at(at)) | (uint8_t(bytes.at(at + 1)) << 8));
}
inline std::string textAt(const std::string& bytes, size_t at) { return std::string(bytes.c_str() + at); }

// A map of w x h cells, rows of 1 << shift, every cell plain ground.
inline void smallMap(int w = 24, int h = 20, int shift = 5) {
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = MapHeader{};
    gMapHeader.width = int16_t(w);
    gMapHeader.height = int16_t(h);
    gMapHeader.rowShift = int16_t(shift);
    gMapHeader.rowLength = int16_t(1 << shift);
    gMapHeader.cellCount = int16_t(((h - 1) << shift) + w);
}

// The game loads the scenario folder the editor saved (its pictures are not
// the editor's bitmaps: none are loaded); the editor's paths are given back
// after. Returns the loader's stage (kLoadedOk when the whole folder loaded).
inline int loadFolderInGame(const char* folder) {
    registerGamePaths();
    NoPictures none;
    setPictureService(&none);
    sampleload::emptyGameForLoad(folder);
    resetForNewGame();
    const int stage = loadScenarioCore();
    setPictureService(nullptr);
    xSetDataDirResolver(editor::resolveEditorPath);
    return stage;
}

// The editor's fixture on the whole kit: its type folders linked, each
// sample scenario a copy of its own (the writer writes there).
class EditorModel : public EditorScreens {
protected:
    // On the map page: saves by button 22 and reads the notes that follow
    // (popup 34) as they are drawn, the rows joined by a space where they
    // wrap; empty when none come.
    static std::string saveAndReadNotes() {
        std::string notes;
        armSteps({check([&] {
                      EXPECT_EQ(screenId(), editor::popupScreen(editor::kSaveNotesPopup));
                      for (int32_t id = 4; id < 22; ++id) {
                          const auto* row = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(id));
                          ASSERT_NE(row, nullptr);
                          const std::string shown = row->xShownText();
                          EXPECT_EQ(shown, row->text) << "a row is drawn whole";
                          if (!shown.empty()) notes += (notes.empty() ? "" : " ") + shown.substr(shown.find_first_not_of(' '));
                      }
                  }),
                  activate(3)});
        press(22);
        if (!stepsDone()) armSteps({});
        EXPECT_EQ(screenId(), editor::kMapEditorScreen);
        return notes;
    }
    // Links what the scratch folder lacks, folder by folder; the scenarios
    // are copied.
    static void linkMissing(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(from)) {
            const fs::path target = to / e.path().filename();
            if (e.path().filename() == "SCENARIO")
                fs::copy(e.path(), target, fs::copy_options::recursive | fs::copy_options::skip_existing);
            else if (!fs::exists(target)) fs::create_symlink(e.path(), target);
            else if (e.is_directory() && fs::is_directory(target) && !fs::is_symlink(target)) linkMissing(e.path(), target);
        }
    }
    void SetUp() override {
        EditorScreens::SetUp();
        namespace fs = std::filesystem;
        const std::string& kit = kittest::builtKit();
        ASSERT_FALSE(kit.empty());
        linkMissing(kit, ".");
        std::filesystem::create_directories("SCENARIO/WEST");
        ASSERT_TRUE(editor::setCurrentScenarioName("WEST"));
    }
    // The editor opened, with a scratch copy of a sample as SCENARIO\WEST\.
    void openOnCopy(const char* sample = "QUADMERE") {
        openEditor();
        std::filesystem::remove_all("SCENARIO/WEST");
        std::filesystem::copy(std::string("SCENARIO/") + sample, "SCENARIO/WEST");
    }
    // The map page on a scratch copy of a sample as SCENARIO\WEST\, through
    // the hub's button 3 (the editor opened first when it is not).
    void openMapPage(const char* sample = "QUADMERE") {
        if (!mapEditorOpen_) openEditor();
        mapEditorOpen_ = true;
        std::filesystem::remove_all("SCENARIO/WEST");
        std::filesystem::copy(std::string("SCENARIO/") + sample, "SCENARIO/WEST");
        ASSERT_EQ(editor::openScenarioHubScreen("WEST"), 0);
        pump();
        press(3);
        ASSERT_EQ(screenId(), editor::kMapEditorScreen);
        ASSERT_GT(editor::ed.nCity, 0);
    }
    // An ITEMS folder of the test's own in place of the kit's link: the
    // library and the tests write there.
    static void ownItemsFolder() {
        namespace fs = std::filesystem;
        const fs::path kitItems = fs::read_symlink("ITEMS");
        fs::remove("ITEMS");
        fs::copy(kitItems, "ITEMS");
    }
    // Opens a page by its opener (0 when it opened) and checks that it is on top.
    void openPage(uint16_t (*opener)(), int screen) {
        ASSERT_EQ(opener(), 0);
        pump();
        ASSERT_EQ(screenId(), screen);
    }
    static std::string scenarioFile(const std::string& name) { return testenv::readFile("SCENARIO/WEST/" + name); }
    static bool scenarioHas(const std::string& name) { return std::filesystem::exists("SCENARIO/WEST/" + name); }

private:
    bool mapEditorOpen_ = false;
};

}  // namespace editortest
