#pragma once
// The base of every puzzle mini-game. The scene owns its games for the whole run, loads
// them with itself and updates and draws only its current one; the base owns the shared
// window's buttons while a game runs, the skip recharge, the help fade, the win effect, the
// closing click and the script event that says how the game ended. A game is finished
// after construction and after finish; every path that ends a run (the close button, the
// skip, the closing click, the scene, unload) reaches finish once, because each stops
// acting on the game as soon as finished is set, so an override checks finished after
// every base step that may end the run.
#include <cstdint>
#include <memory>

#include "engine/core/fixed_string.h"
#include "game/script/script_arg.h"

class CCtrl;
class CImageBtnCtrl;
class CImageCtrl;
class CTextCtrl;
class CGuiWindow;
class MiniGameWinEffect;
namespace zephra::video {
class TextureAtlas;
struct Sprite;
}  // namespace zephra::video

namespace nl {

class MiniGame {
public:
    static constexpr int32_t kBoardWidth = 640;
    static constexpr int32_t kBoardHeight = 480;
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 768.0f;
    static constexpr float kSkipSeconds = 120.0f;
    static constexpr float kSkipSecondsHard = 210.0f;
    static constexpr int32_t kDifficultyHard = 2;
    static constexpr float kHelpSeconds = 4.5f;
    static constexpr float kHelpFadePerSecond = 2.0f;

    MiniGame(const char* gameName, bool withRestart);
    MiniGame(const MiniGame&) = delete;
    MiniGame& operator=(const MiniGame&) = delete;
    virtual ~MiniGame();

    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void start();
    virtual void finish();
    virtual void render();
    virtual void update(float dt);
    virtual void complete(bool solved);

    // The skip recharge; true when the skip button was clicked this frame.
    bool updateSkip(float dt);
    // After a solve: the win effect and the wait for the closing click.
    void updateWon(float dt);
    bool isCursorOnBoard() const;
    bool isRestartClicked();
    void setDescription(const char16_t* text);
    // The localized text of the game's name followed by "_description".
    void showDescription();

    // The frame's opening every override shares: the base update, then the skip (finish
    // when won, else an unsolved complete). False when the run ended in this frame (the
    // close button, the skip), and the override must stop before it touches its board.
    bool beginFrame(float dt);
    // The board origin from the "game" control's absolute position, cut to pixels and held
    // within 2^30 of the screen's corner (`gui::toPlacePixel`).
    void takeBoardOrigin();
    // "<scene>_<game>SoundEvent<suffix>" with the arguments; only with a current scene.
    // False when the scripts switched the scene in answer: the game may be unloaded, and
    // the caller stops at once.
    bool raiseSoundEvent(const char* suffix, const ScriptArg* args = nullptr, int count = 0) const;
    // A click on a button: pressed in the previous frame, hover now; stores the state.
    static bool wasClicked(CImageBtnCtrl* button, int32_t* lastState);

    int32_t originX = 0, originY = 0;
    FixedString<32> name;
    CImageBtnCtrl* skipButton = nullptr;
    int32_t skipState = 0;
    CImageBtnCtrl* closeButton = nullptr;
    int32_t closeState = 0;
    CImageBtnCtrl* helpButton = nullptr;
    int32_t helpState = 0;
    CImageBtnCtrl* restartButton = nullptr;
    int32_t restartState = 0;
    CCtrl* boardControl = nullptr;
    CImageCtrl* helpImage = nullptr;
    CTextCtrl* descriptionText = nullptr;
    float helpTimer = 0.0f;
    bool hasRestart = false;
    bool finished = true;
    bool done = false;
    int32_t won = 0;
    std::unique_ptr<MiniGameWinEffect> winEffect;
    bool winClickLatch = false;
    float skipTimer = kSkipSeconds;
    float skipDuration = kSkipSeconds;
    std::unique_ptr<zephra::video::TextureAtlas> skipOverlayAtlas;
    std::unique_ptr<zephra::video::Sprite> skipOverlay;

protected:
    // The shared window "minigame.wnd"; null when the game has none.
    static CGuiWindow* sharedWindow();
    void releaseOverlayAndEffect();
};

}  // namespace nl
