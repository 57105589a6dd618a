/*
 * Runs the main menu: it builds the windows and sprites, moves from page to page by the name of
 * the button that fired, and draws the result. Update gives a showing message box the whole frame;
 * otherwise it advances the sprites, swaps the picture when the timer runs out and polls the
 * showing pages, which all lead back to the title. Starting the game can release the pages in the
 * middle of Update, so the two helpers that start it report this and Update returns at once.
 * BuildPages has to run before ShowTitle has a page to open.
 */
#include "game/ui/menu_system.h"

#include <cmath>
#include <cstring>

#include "engine/core/random.h"
#include "engine/gui/dialog_box.h"
#include "engine/video/device.h"
#include "engine/video/light.h"
#include "engine/video/render_pass.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/game_localizer.h"
#include "game/ui/game_menu.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_pages.h"

namespace video = zephra::video;

namespace {

constexpr float kPictureSeconds = 8.0f;
constexpr uint32_t kOrnamentFrame = 39;

// Null matches nothing, not even another null, so a missing text is never taken for a question.
bool sameText(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

bool isShowing(const CGuiWindow* window) {
    return window && window->visible;
}

bool named(const char* pressed, const char* name) {
    return pressed && std::strcmp(pressed, name) == 0;
}

// Each sprite gets its own copy of the atlas, which deleteMenuSprite deletes with it, so
// BuildPages can delete the loaded atlas at its end.
EffectSprite* newMenuSprite(const video::TextureAtlas& atlas, uint32_t frame, int32_t x, int32_t y) {
    const SpriteDesc desc{frame, x, y, 1.0f, 1.0f, 0, ""};
    return new EffectSprite(new video::TextureAtlas(atlas), desc);
}

void deleteMenuSprite(EffectSprite*& sprite) {
    if (!sprite) return;
    // The atlas is reached through the sprite, so it has to go first.
    delete sprite->atlas;
    delete sprite;
    sprite = nullptr;
}

// The effect's whole time is twice the half given plus a thousandth: 0 makes 0.001 s.
void startFade(EffectSprite* sprite, uint32_t mode, float half) {
    sprite->startEffect(mode, false, half, 0.0f);
}

// The place and turn of a picture coming in, drawn in this order: y, x, then the turn.
void placePicture(EffectSprite* picture, int yBase, int yRange, int xBase, int xRange) {
    const int y = yBase + randomInt(yRange);
    const int x = xBase + randomInt(xRange);
    // A random value from 0 to 1 gives a turn between -pi/8 and pi/8, 22.5 degrees to either side.
    const float turn = (randomFloat() - 0.5f) * static_cast<float>(M_PI) / 4.0f;
    picture->x = x;
    picture->y = y;
    picture->rotation = turn;
}

void closePage(CGuiWindow* page) {
    if (page) page->setVisible(false);
}

void openPage(CGuiWindow* page) {
    if (page) page->setVisible(true);
}

// The delete question as the players page asks it, the player's name filled in.
bool isDeleteQuestion(const char16_t* text) {
    char16_t question[nl::kSubstitutedTextUnits];
    nl::SubstitutePlayerName(CGameLocalizer::Localize("mb_text_delete_user"), question, nl::kSubstitutedTextUnits);
    return sameText(text, question);
}

}  // namespace

const video::DirectionalLight& MenuLight() {
    static const video::DirectionalLight light = [] {
        video::DirectionalLight made;
        made.colour = 0xFFFFFAE9u;
        made.setDirection(Vec3{-182.0509f, -1637.5f, 1165.1221f});
        return made;
    }();
    return light;
}

MenuSystem::MenuSystem() {
    camera.nearPlane = 1.0f;
    camera.farPlane = 100.0f;
    camera.position = Vec3{2.82627f, -0.262841f, -7.2001f};
    camera.target = Vec3{1.73514f, -1.31396f, -3.12796f};
    camera.fov = 0.6024178f;
    camera.controller = nullptr;
}

MenuSystem::~MenuSystem() {
    // Not through the virtual call: a derived menu is gone by now.
    MenuSystem::ReleasePages();
}

void MenuSystem::BuildPages() {
    ReleasePages();
    titlePage = new nl::MenuPage("menu_title.wnd");
    playersPage = new nl::ChangeUserMenu;
    optionsPage = new nl::GameMenu;
    creditsPage = new nl::CreditsMenu;
    difficultyPage = new nl::DifficultMenu;

    video::TextureAtlas* atlas = video::TextureAtlas::load("nl_menu");
    // Without the atlas the pages are still there, but pictureCount stays 0, which
    // crossFadePictures tests.
    if (!atlas) return;
    backdrop = newMenuSprite(*atlas, 0, 0, 0);
    ornament = newMenuSprite(*atlas, kOrnamentFrame, 127, 0);
    static const int32_t kDescPlaces[kPictureCount][2] = {{0, 0},     {181, 209}, {0, 80}, {6, 0},
                                                          {332, 180}, {332, 0},   {0, 0},  {0, 318}};
    // Frame 0 is the backdrop, so the pictures use frames 1 to 8. Each begins with a fade-out of
    // 0.001 s; only the one picked after the loop is then faded in.
    for (uint32_t i = 0; i < kPictureCount; ++i) {
        EffectSprite* picture = newMenuSprite(*atlas, i + 1, kDescPlaces[i][0], kDescPlaces[i][1]);
        startFade(picture, EffectSprite::kDisappear, 0.0f);
        picture->width = 512;
        picture->height = 384;
        picture->pivotX = 256;
        picture->pivotY = 192;
        picture->x = 300;
        picture->y = 768;
        pictures[pictureCount++] = picture;
    }
    currentPicture = static_cast<uint32_t>(randomInt(static_cast<int>(pictureCount)));
    EffectSprite* shown = pictures[currentPicture];
    placePicture(shown, 100, 568, 100, 400);
    startFade(shown, EffectSprite::kAppear, 0.5f);
    pictureTimer = kPictureSeconds;
    delete atlas;
}

void MenuSystem::ReleasePages() {
    for (uint32_t i = kPictureCount; i-- > 0;) deleteMenuSprite(pictures[i]);
    pictureCount = 0;
    deleteMenuSprite(backdrop);
    deleteMenuSprite(ornament);
    // The array holds copies of the pointers, so the members are cleared one by one below. A
    // second call then finds nothing to delete.
    CGuiWindow* pages[] = {titlePage, playersPage, optionsPage, creditsPage, difficultyPage};
    for (CGuiWindow* page : pages) {
        if (!page) continue;
        page->setVisible(false);
        delete page;
    }
    titlePage = nullptr;
    playersPage = nullptr;
    optionsPage = nullptr;
    creditsPage = nullptr;
    difficultyPage = nullptr;
}

void MenuSystem::ShowTitle() {
    openPage(titlePage);
    nl::PlayMenuMusic();
}

void MenuSystem::crossFadePictures() {
    // Set before the early return, so that a menu without pictures comes here once in 8 s and not
    // on every update.
    pictureTimer = kPictureSeconds;
    if (pictureCount == 0) return;
    startFade(pictures[currentPicture], EffectSprite::kDisappear, 1.0f);
    // With one picture there is no other to draw: it fades out and in again.
    uint32_t next = currentPicture;
    // Draws again until the index differs from the current one; with a single picture that loop
    // would never end.
    if (pictureCount > 1)
        while (next == currentPicture) next = static_cast<uint32_t>(randomInt(static_cast<int>(pictureCount)));
    currentPicture = next;
    placePicture(pictures[next], 140, 468, 150, 300);
    startFade(pictures[next], EffectSprite::kAppear, 1.0f);
}

// Returns true only when the game was started, after which the caller must not touch a page. For
// the other buttons handled here it returns false and sets acted, which asks Update for the click
// sound.
bool MenuSystem::updateTitle(float dt, bool* acted) {
    if (!titlePage->update(dt)) return false;
    const char* pressed = titlePage->pressed;
    if (named(pressed, "btn_change_player")) {
        closePage(titlePage);
        openPage(playersPage);
    } else if (named(pressed, "btn_play")) {
        const PlayerRecord* player = CGameApp::GetCurrentPlayer();
        // A player with a difficulty goes straight into the game; one without it, or no player at
        // all, gets the difficulty page.
        if (player && player->difficulty != kDifficultyNone) {
            CGameApp::StartGame();
            return true;
        }
        closePage(titlePage);
        openPage(difficultyPage);
    } else if (named(pressed, "btn_options")) {
        closePage(titlePage);
        openPage(optionsPage);
        if (optionsPage) optionsPage->showMainMenuButton(false);
    } else if (named(pressed, "btn_credits")) {
        closePage(titlePage);
        openPage(creditsPage);
    } else if (named(pressed, "btn_exit")) {
        // Only the question is put here; from the next update on, while the box shows, Update
        // passes its button to OnMessageBox.
        if (CDialogBox* box = GameGlobals::messageBox) {
            box->setYesNo(CGameLocalizer::Localize("mb_text_exit"));
            box->setVisible(true);
        }
    } else {
        return false;
    }
    *acted = true;
    return false;
}

bool MenuSystem::updateDifficulty(float dt, bool* acted) {
    if (!difficultyPage->update(dt)) return false;
    const char* pressed = difficultyPage->pressed;
    if (named(pressed, "btn_ok")) {
        PlayerRecord* player = CGameApp::GetCurrentPlayer();
        const int32_t chosen = difficultyPage->chosen;
        openPage(titlePage);
        closePage(difficultyPage);
        if (player) {
            if (player->difficulty != chosen) {
                player->difficulty = chosen;
                // The file keeps the difficulty, so a change is a change of the profile.
                player->changed = 1;
            }
            // Without a player, or with kDifficultyNone chosen, the button only leads back to the
            // title opened above.
            if (chosen != kDifficultyNone) {
                CGameApp::StartGame();
                return true;
            }
        }
    } else if (named(pressed, "btn_close")) {
        openPage(titlePage);
        closePage(difficultyPage);
    } else {
        return false;
    }
    *acted = true;
    return false;
}

void MenuSystem::Update(float dt) {
    CDialogBox* box = GameGlobals::messageBox;
    // While the box shows, no page is updated, and the pictures and their timer stand still.
    if (isShowing(box)) {
        OnMessageBox(box->getPressedButton());
        return;
    }
    if (backdrop) backdrop->update(dt);
    if (ornament) ornament->update(dt);
    pictureTimer -= dt;
    if (pictureTimer <= 0.0f) crossFadePictures();
    for (uint32_t i = 0; i < pictureCount; ++i) pictures[i]->update(dt);

    bool acted = false;
    // The title comes first, so a page it opens is polled by the checks below in the same frame.
    if (isShowing(titlePage) && updateTitle(dt, &acted)) return;
    if (isShowing(optionsPage)) {
        optionsPage->update(dt);
        // The options page is left when it is no longer visible after its own update; no button
        // name is tested here.
        if (!optionsPage->visible) openPage(titlePage);
    }
    if (isShowing(creditsPage) && creditsPage->update(dt) && named(creditsPage->pressed, "btn_ok")) {
        openPage(titlePage);
        closePage(creditsPage);
        acted = true;
    }
    if (isShowing(difficultyPage) && updateDifficulty(dt, &acted)) return;
    // The players page plays its own click for every button, its close included.
    if (isShowing(playersPage) && playersPage->update(dt) && named(playersPage->pressed, "btn_close")) {
        openPage(titlePage);
        closePage(playersPage);
    }
    if (acted) nl::PlayInterfaceSound("button.ogg");
}

void MenuSystem::OnMessageBox(const char* buttonName) {
    CDialogBox* box = GameGlobals::messageBox;
    if (!box || !buttonName) return;
    const char16_t* text = box->getText();
    // The box serves several questions, so its text tells which one was answered. Both tests run
    // before DeletePlayer can change the current player; an answer to any other text does nothing
    // here.
    const bool exitQuestion = sameText(text, CGameLocalizer::Localize("mb_text_exit"));
    const bool deleteQuestion = !exitQuestion && isDeleteQuestion(text);
    if (std::strcmp(buttonName, "mb_btn_yes") == 0) {
        if (exitQuestion) {
            CGameApp::SaveAndQuit();
        } else if (deleteQuestion) {
            CGameApp::DeletePlayer();
            closePage(playersPage);
            openPage(playersPage);
            box->setVisible(false);
        }
    } else if (std::strcmp(buttonName, "mb_btn_no") == 0) {
        if (exitQuestion || deleteQuestion) box->setVisible(false);
    }
}

void MenuSystem::Render() {
    // The menu's camera, ambient colour and light must be in place before renderObjects draws the
    // 3-D pass; the sprites and pages are then painted over it.
    camera.update();
    GlobalCamera.assign(camera);
    GlobalCamera.fov = camera.fov;
    *GetAmbientColour() = kMenuAmbientColour;
    if (video::IDevice* device = video::CurrentDevice) device->setLight(0, &MenuLight());
    renderObjects();

    if (backdrop) backdrop->draw();
    for (uint32_t i = 0; i < pictureCount; ++i) pictures[i]->draw();
    if (ornament) ornament->draw();

    // The title's render is called whatever its visible flag says, the other pages' only while
    // they show, and after it.
    if (titlePage) titlePage->render();
    CGuiWindow* pages[] = {playersPage, optionsPage, creditsPage, difficultyPage};
    for (CGuiWindow* page : pages)
        if (isShowing(page)) page->render();
}
