// The load/save screen (popup 45, control list 245) on the kit: the lines a
// folder gives (a header's save name only where it matches the file's name),
// the selection of the current game, the controls' states on one machine
// and in a network game, delete, the radios' folders, and load sending
// LoadGame or QuerySaveFile. A screenshot goes to the test output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/saved_game.h"
#include "game/screens/file_chooser.h"
#include "game/screens/load_screen.h"
#include "game/state/program_state.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "tests/integration/screen_fixture.h"
#include "tests/support/keep_screenshot.h"

namespace {

using screentest::KitScreens;

enum : int32_t { kRadioLocal = 1, kRadioNetwork = 2, kRadioEmail = 3, kList = 4, kLoad = 8, kCancel = 9, kDelete = 10 };

struct Sent {
    int id;
    std::string name;
    int value;
};
std::vector<Sent> g_sent;
int capture(MsgRecord* m) {
    if (m->id == 374 || m->id == 416)
        g_sent.push_back({m->id, reinterpret_cast<const char*>(m->payload), m->id == 374 ? m->payload[40] : 0});
    return 0;  // nothing applied: the test looks at what was sent
}

void writeSave(const std::string& path, const char* headerName) {
    SaveHeader h{};
    rec::setName(h.saveName, headerName);
    ASSERT_TRUE(plat::writeFileAtomic(path, &h, sizeof h));
}

class LoadScreen : public KitScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        g_sent.clear();
        openEngine();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.receive = capture;
        std::filesystem::create_directories("DATA");
        for (const char* dir : {"SAVES", "NETSAVES", "EMAIL"}) plat::makeDir(dir);
        writeSave("SAVES\\ALPHA.SAV", "Alpha");   // listed by its header: same name
        writeSave("SAVES\\BETA.SAV", "Renamed");  // listed by its file name
        writeSave("NETSAVES\\CLASH_3.SAV", "CLASH");
        writeSave("EMAIL\\TURN.EML", "TURN");
        testenv::writeFile("EMAIL/TURN.TXT", "notes");
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
    void TearDown() override {
        xScreenStack.xCloseAll();
        xTextTable.xFree();
        xNetSession.receive = nullptr;
        gNetworkGame = 0;
        resetGameGlobals();
        KitScreens::TearDown();
    }
    static uint16_t send(int32_t type, int32_t id) {
        xcEvent ev;
        ev.xSet(type, id, 0, 0, 0, 0, 0);
        return xScreenStack.xDispatchEvent(&ev);
    }
    static int16_t stateOf(int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        return c ? c->state : -9;
    }
};

TEST_F(LoadScreen, ListsTheFolderAndLoadsTheChosenGame) {
    EXPECT_EQ(savedGameLines(kLoadScreenLocal), (std::vector<std::string>{"Alpha", "BETA"}));
    ASSERT_EQ(openLoadSaveScreen(-1), 0);
    EXPECT_EQ(xScreenStack.xGetScreenId(), kLoadScreenList);
    EXPECT_EQ(xGetCtrlCheck(kRadioLocal), 1);
    EXPECT_EQ(xGetListSel(kList), 0) << "no game running: the first line";
    for (int32_t id : {kRadioLocal, kRadioEmail, kLoad, kDelete, kCancel}) EXPECT_EQ(stateOf(id), 0) << id;
    EXPECT_EQ(stateOf(kRadioNetwork), 2) << "one machine";
    testenv::keepScreenshot("load_screen_list");

    xSetListSel(kList, 1);
    send(xEV_ACTIVATED, kLoad);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, 374);
    EXPECT_EQ(g_sent[0].name, "BETA");
    EXPECT_EQ(g_sent[0].value, kLoadSaves);
    EXPECT_NE(xScreenStack.xGetScreenId(), kLoadScreenList) << "closed";
}

TEST_F(LoadScreen, RadiosChooseTheFolderAndDeleteRemovesTheChosenFiles) {
    ASSERT_EQ(openLoadSaveScreen(kLoadScreenLocal), 0);
    send(xEV_RADIO_CHOSEN, kRadioEmail);
    EXPECT_EQ(xGetListText(kList, 0x8000), std::string("TURN"));
    send(xEV_ACTIVATED, kDelete);
    EXPECT_FALSE(plat::fileExists("EMAIL\\TURN.EML"));
    EXPECT_FALSE(plat::fileExists("EMAIL\\TURN.TXT")) << "the turn's notes go with it";
    EXPECT_LT(xGetListSel(kList), 0);
    EXPECT_EQ(stateOf(kLoad), 2) << "nothing chosen";
    EXPECT_EQ(stateOf(kDelete), 2);

    send(xEV_RADIO_CHOSEN, kRadioLocal);
    send(xEV_ACTIVATED, kDelete);
    EXPECT_FALSE(plat::fileExists("SAVES\\ALPHA.SAV"));
    EXPECT_TRUE(plat::fileExists("SAVES\\BETA.SAV"));
    send(xEV_ACTIVATED, kCancel);
    EXPECT_NE(xScreenStack.xGetScreenId(), kLoadScreenList);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(LoadScreen, ANetworkGameAsksEveryMachineFirst) {
    gNetworkGame = 1;
    ASSERT_EQ(openLoadSaveScreen(-1), 0);
    EXPECT_EQ(xGetCtrlCheck(kRadioNetwork), 1);
    EXPECT_EQ(stateOf(kRadioLocal), 2);
    EXPECT_EQ(stateOf(kRadioEmail), 2);
    EXPECT_EQ(stateOf(kRadioNetwork), 0) << "no main screen, no wait";
    EXPECT_EQ(xGetListText(kList, 0x8000), std::string("CLASH_3"));
    send(xEV_LINE_ACTIVATED, kList);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, 416);
    EXPECT_EQ(g_sent[0].name, "CLASH_3");
}

// The load screen and the save chooser list one folder alike, whatever its
// files hold: a header of another spelling, one whose name differs, one
// refused (a bad game type, a name without its end), a file shorter than a
// header, and one that cannot be read at all (a FIFO).
TEST_F(LoadScreen, TheLoadScreenAndTheSaveChooserListAFolderAlike) {
    writeSave("SAVES\\GAMMA.SAV", "gamma");
    SaveHeader badType{};
    rec::setName(badType.saveName, "delta");
    badType.gameType = 7;
    ASSERT_TRUE(plat::writeFileAtomic("SAVES\\DELTA.SAV", &badType, sizeof badType));
    SaveHeader unended{};
    std::memset(unended.saveName, 'E', sizeof unended.saveName);
    ASSERT_TRUE(plat::writeFileAtomic("SAVES\\EPSILON.SAV", &unended, sizeof unended));
    testenv::writeFile("SAVES/SHORT.SAV", "short");
    ASSERT_EQ(::mkfifo("SAVES/PIPE.SAV", 0644), 0);

    gSaveHeader.gameType = kGameLocal;
    std::vector<std::string> chooser;
    for (const ChooserLine& l : fileChooserLines()) chooser.push_back(l.shown);
    std::vector<std::string> loadScreen = savedGameLines(kLoadScreenLocal);
    std::sort(chooser.begin(), chooser.end());
    std::sort(loadScreen.begin(), loadScreen.end());
    EXPECT_EQ(loadScreen, chooser);
    EXPECT_EQ(loadScreen, (std::vector<std::string>{"Alpha", "BETA", "DELTA", "EPSILON", "PIPE", "SHORT", "gamma"}));
}

}  // namespace
