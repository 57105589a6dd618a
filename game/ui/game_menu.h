#pragma once
// The options window ("game_menu.wnd"): volumes, full screen, the game-drawn cursor, the
// difficulty dialog, and the way back to the main menu. The game keeps one, hidden, for play;
// the main menu has its own as its options page. While it shows, the game stands still.
#include "engine/gui/gui_window.h"

namespace zephra::video {
struct Sprite;
}

namespace nl {

class DifficultMenu;

class GameMenu : public CGuiWindow {
public:
    GameMenu();
    ~GameMenu() override;

    void render() override;
    bool update(float dt) override;
    void onButton(const char* controlName) override;
    void onShow(bool shown) override;

    // "btn_mainmenu" visible and enabled, or hidden and disabled.
    void showMainMenuButton(bool flag);

    // The first two turn over "full_screen", the other two over "game_cursor".
    zephra::video::Sprite* ornaments[4] = {};
    float fullScreenAngle = 0.0f;
    float gameCursorAngle = 0.5f;
    DifficultMenu* difficultyDialog = nullptr;

private:
    void turnPair(int first, const char* boxName, float* angle, float dt);
    void updateDifficultyDialog(float dt);
};

}  // namespace nl
