#pragma once
// The main menu: a painted backdrop under eight pictures that cross-fade every 8 s, the title
// page and the pages it opens. Built once by the game start; its pages and sprites exist only
// while the menu is in use (`BuildPages` on entering it, `ReleasePages` when a scene starts).
// A page's button may start the game, which releases the pages under the very update that
// handled it: nothing of a page is touched after that call.
#include <cstdint>

#include "engine/scene3d/camera.h"

struct EffectSprite;

namespace nl {
class MenuPage;
class ChangeUserMenu;
class GameMenu;
class CreditsMenu;
class DifficultMenu;
}  // namespace nl

class MenuSystem {
public:
    static constexpr uint32_t kPictureCount = 8;

    MenuSystem();
    MenuSystem(const MenuSystem&) = delete;
    MenuSystem& operator=(const MenuSystem&) = delete;
    virtual ~MenuSystem();

    virtual void BuildPages();
    virtual void ReleasePages();
    // The title page and the menu music.
    virtual void ShowTitle();
    virtual void Update(float dt);
    virtual void Render();
    // The answer to the exit and delete questions; nothing while no button was pressed.
    virtual void OnMessageBox(const char* buttonName);

    nl::MenuPage* titlePage = nullptr;
    nl::ChangeUserMenu* playersPage = nullptr;
    nl::GameMenu* optionsPage = nullptr;
    nl::CreditsMenu* creditsPage = nullptr;
    nl::DifficultMenu* difficultyPage = nullptr;
    EffectSprite* backdrop = nullptr;
    EffectSprite* pictures[kPictureCount] = {};
    uint32_t pictureCount = 0;
    EffectSprite* ornament = nullptr;
    uint32_t currentPicture = 0;
    float pictureTimer = 0.0f;
    Camera camera;

private:
    void crossFadePictures();
    // True when the game was started: the pages may be gone by then.
    bool updateTitle(float dt, bool* acted);
    bool updateDifficulty(float dt, bool* acted);
};

namespace zephra::video {
class DirectionalLight;
}
// The one light and the ambient colour of the menu's 3-D pass, shared by every use of it.
const zephra::video::DirectionalLight& MenuLight();
constexpr uint32_t kMenuAmbientColour = 0x5F5D53;
