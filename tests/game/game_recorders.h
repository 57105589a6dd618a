/*
 * Each recorder derives from a real class of the game, overrides methods the frame calls and
 * appends a name such as "panel.update" to a CallLog in place of the real work. installRecorders
 * puts them into the GameGlobals pointers of a started game; a test then runs frames as usual and
 * reads the log. The recorders keep a bare pointer to the log and write to it as long as the game
 * owns them, so the log has to outlive the game's shutdown.
 */
#pragma once
// Stand-ins of the game's scenes and windows that write every call the frame makes on them
// into one shared log, so a test can read the order of a whole frame.
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/inventory.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_system.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace gametest {

// The hint charge as a recorder finds it when it is called.
inline float hintTimerNow() {
    // Without an inventory the answer is -1, which is also what hintTimerSeen holds before the
    // first update.
    return GameGlobals::inventory ? GameGlobals::inventory->hintTimer : -1.0f;
}

// Entries stay in call order and nothing here removes them, so a test that wants a single frame
// clears calls itself.
struct CallLog {
    std::vector<std::string> calls;
    void add(const std::string& call) { calls.push_back(call); }
};

class RecordingScene : public nl::Scene {
public:
    RecordingScene(const char* sceneName, CallLog* log) : nl::Scene(sceneName), log_(log) {}
    void load() override { add("load"); }
    void unload() override { add("unload"); }
    // Unlike the other overrides this one still runs the real method. It logs first, so whatever
    // virtual methods the base calls from there come after "start" in the log.
    void start(const char* locationName) override {
        add("start");
        nl::Scene::start(locationName);
    }
    void render() override { add("render"); }
    void update(float) override { add("update"); }

private:
    void add(const char* what) { log_->add(std::string(name.c_str()) + "." + what); }
    CallLog* log_;
};

// A window of the frame; the base is built from the arguments after the log.
template <class Base>
class RecordingWindow : public Base {
public:
    template <class... Args>
    RecordingWindow(const char* label, CallLog* log, Args... args) : Base(args...), label_(label), log_(log) {}
    bool update(float) override {
        log_->add(label_ + ".update");
        return fires;
    }
    void render() override { log_->add(label_ + ".render"); }

    // What update returns, on every call until the test changes it.
    bool fires = false;

private:
    std::string label_;
    CallLog* log_;
};

using RecordingCloseUpWindow = RecordingWindow<CGuiWindow>;

class RecordingPanel : public nl::InventoryPresenter {
public:
    explicit RecordingPanel(CallLog* log) : log_(log) {}
    bool update(float) override {
        log_->add("panel.update");
        // Taken during the call, because the timer may change again before the test can look at it
        // after the frame.
        hintTimerSeen = hintTimerNow();
        return false;
    }
    void render() override { log_->add("panel.render"); }
    bool isItemArriving() const override { return arriving; }

    bool arriving = false;
    float hintTimerSeen = -1.0f;

private:
    CallLog* log_;
};

class RecordingHints : public HintDisplay {
public:
    explicit RecordingHints(CallLog* log) : log_(log) {}
    void update(float) override {
        log_->add("hints.update");
        hintTimerSeen = hintTimerNow();
    }
    void draw() override { log_->add("hints.draw"); }

    float hintTimerSeen = -1.0f;

private:
    CallLog* log_;
};

class RecordingCursor : public nl::Cursor {
public:
    explicit RecordingCursor(CallLog* log) : log_(log) {}
    void update(float) override { log_->add("cursor.update"); }
    void draw() override { log_->add("cursor.draw"); }

private:
    CallLog* log_;
};

class RecordingMenu : public MenuSystem {
public:
    explicit RecordingMenu(CallLog* log) : log_(log) {}
    void BuildPages() override { log_->add("menu.BuildPages"); }
    void ReleasePages() override { log_->add("menu.ReleasePages"); }
    void Update(float) override { log_->add("menu.Update"); }
    void Render() override { log_->add("menu.Render"); }

private:
    CallLog* log_;
};

// Puts recorders in the place of every scene and window the frame calls; the game keeps
// owning them and deletes them at shutdown.
inline void installRecorders(CallLog* log) {
    for (nl::Scene*& scene : GameGlobals::scenes) {
        // The name belongs to the scene, so it is copied before the delete. Every slot must hold a
        // scene, which means the game has to be started first.
        std::string sceneName = scene->name.c_str();
        delete scene;
        scene = new RecordingScene(sceneName.c_str(), log);
    }
    delete GameGlobals::dialogSystem;
    GameGlobals::dialogSystem = new RecordingWindow<nl::DialogSystem>("dialogue", log);
    GameGlobals::inventoryPresenter->release();
    GameGlobals::inventoryPresenter = new RecordingPanel(log);
    delete GameGlobals::hintDisplay;
    GameGlobals::hintDisplay = new RecordingHints(log);
    delete GameGlobals::closeUpWindow;
    GameGlobals::closeUpWindow = new RecordingCloseUpWindow("closeup", log, "");
    delete GameGlobals::miniCloseUpWindow;
    GameGlobals::miniCloseUpWindow = new RecordingCloseUpWindow("minicloseup", log, "");
    delete GameGlobals::cursor;
    GameGlobals::cursor = new RecordingCursor(log);
    delete GameGlobals::menuSystem;
    GameGlobals::menuSystem = new RecordingMenu(log);
    delete GameGlobals::gameMenu;
    GameGlobals::gameMenu = new RecordingWindow<nl::GameMenu>("gamemenu", log);
    // A visible in-game menu blocks the cursor, so the replacement is hidden, as the real one is
    // after a start.
    GameGlobals::gameMenu->setVisible(false);
}

inline RecordingPanel* recordingPanel() {
    // The cast is unchecked: it holds after installRecorders and until the game replaces or drops
    // the panel.
    return static_cast<RecordingPanel*>(GameGlobals::inventoryPresenter);
}

}  // namespace gametest
