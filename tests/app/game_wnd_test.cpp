// The main window's answers to the desktop, over the real port: the close button asks the quit
// question once, the end of the session saves and quits, the screen saver stays off.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/gui/dialog_box.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/ui/game_localizer.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/registered_files.h"
#include "tests/fixtures/strings_csv_writer.h"
#include "tests/fixtures/window_file_writer.h"

namespace {

class GameWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.add("strings.csv", fixtures::stringsCsvBytes({{"mb_text_exit", "Leave the game?"}}));
        files.add("messagebox.wnd", fixtures::messageBoxWindowBytes());
        ASSERT_TRUE(CGameLocalizer::Initialize());
        window = new CGameWnd;
        GameGlobals::mainWindow = window;
        ASSERT_TRUE(window->create(0, u"MainWnd", WS_POPUP, 0, 0, 1024, 768, nullptr, 0, nullptr));
        window->show(true);
        drain();
    }

    void TearDown() override {
        GameGlobals::mainWindow = nullptr;
        delete window;
        delete GameGlobals::messageBox;
        GameGlobals::messageBox = nullptr;
        GameGlobals::quitRequested = false;
        CGameLocalizer::Shutdown();
    }

    static void drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void closeButton() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(Win32SdlWindow(window->handle()));
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        drain();
    }

    static std::u16string boxText() {
        const char16_t* text = GameGlobals::messageBox->getText();
        return text ? text : u"";
    }

    fixtures::RegisteredFiles files;
    CGameWnd* window = nullptr;
};

TEST_F(GameWndTest, CloseButtonAsksTheQuitQuestionOnce) {
    GameGlobals::messageBox = new CDialogBox;
    closeButton();
    ASSERT_TRUE(window->isOpen());
    EXPECT_TRUE(GameGlobals::messageBox->visible);
    EXPECT_EQ(GameGlobals::messageBox->mode, CDialogBox::kModeYesNo);
    EXPECT_EQ(boxText(), u"Leave the game?");

    // With the box showing (here with another question), a second close changes nothing.
    GameGlobals::messageBox->setYesNo(u"Overwrite?");
    closeButton();
    EXPECT_TRUE(window->isOpen());
    EXPECT_TRUE(GameGlobals::messageBox->visible);
    EXPECT_EQ(boxText(), u"Overwrite?");
    EXPECT_FALSE(GameGlobals::quitRequested);
}

TEST_F(GameWndTest, WithoutAMessageBoxTheCloseButtonDoesNothing) {
    closeButton();
    EXPECT_TRUE(window->isOpen());
    EXPECT_FALSE(GameGlobals::quitRequested);
}

// The screen saver and monitor power-saving are swallowed; every other system command goes
// on to the default handling (the system menu's close asks the question).
TEST_F(GameWndTest, SystemCommandsBesideTheScreenSaverReachTheDefaultHandling) {
    GameGlobals::messageBox = new CDialogBox;
    struct Case {
        WPARAM command;
        bool asks;
    };
    const Case cases[] = {{SC_SCREENSAVE, false}, {SC_MONITORPOWER, false}, {SC_MONITORPOWER | 2, false},
                          {SC_CLOSE, true}};
    for (const Case& c : cases) {
        GameGlobals::messageBox->setVisible(false);
        SendMessageW(window->handle(), WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(GameGlobals::messageBox->visible != 0, c.asks) << std::hex << c.command;
        EXPECT_TRUE(window->isOpen());
    }
}

// SIGTERM and SIGINT reach SDL as its quit event: the game saves and quits without a question.
TEST_F(GameWndTest, TheEndOfTheSessionSavesAndQuitsWithoutAQuestion) {
    GameGlobals::messageBox = new CDialogBox;
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    drain();
    EXPECT_TRUE(GameGlobals::quitRequested);
    EXPECT_FALSE(GameGlobals::messageBox->visible);
}

TEST_F(GameWndTest, AnEndOfSessionThatIsCalledOffChangesNothing) {
    SendMessageW(window->handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(GameGlobals::quitRequested);
    EXPECT_TRUE(window->isOpen());
}

TEST_F(GameWndTest, TheScreenSaverStaysOffWhileTheWindowLives) {
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    GameGlobals::mainWindow = nullptr;
    delete window;
    window = nullptr;
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
