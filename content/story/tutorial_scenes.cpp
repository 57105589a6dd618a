/*
 * Drives the first two story scenes and the tutorial panel and arrow laid over them. showTutorial
 * places and fills the panel and fades the arrow in; each update then swings the arrow and copies
 * its current alpha to the panel, so both fade together. Drawing goes scene first, then panel,
 * then arrow. Script calls and scene drawing can switch to another scene, so the code compares
 * GameGlobals::sceneGeneration before and after them and stops when it changed.
 */
#include "content/story/tutorial_scenes.h"

#include <cmath>
#include <string_view>

#include "content/story/emitter_locations.h"
#include "content/story/story_mini_games.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/gui_media.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "game/world/close_up.h"
#include "game/world/location.h"

namespace nl {

namespace {

constexpr const char* kQuestion = "tutorial_question";
constexpr const char* kRealStart = "loc00_realstart";
constexpr uint32_t kArrowFrame = 46;
// The swing is 15 * cos(3 * t) pixels with t in seconds: up to 15 pixels either side of the target
// point, one full swing in about 2.1 seconds.
constexpr float kBobPixels = 15.0f;
constexpr float kBobRate = 3.0f;
constexpr uint32_t kScene01PanelRgb = 0xFFFF80u;

constexpr ActorRow kScene00Actors[] = {
    {"viktor_loc00.act", "victor", "victor_in_shirt"},
    {"dreamtunell_out.act", "dreamtunell_out", nullptr},
};
constexpr const char* kScene00Views[] = {"loc00", "cutscene_tunnel"};
constexpr StorySceneFiles kScene00{"scene00.lua", kScene00Actors, "scene0_inv_items", kScene00Views};

constexpr ActorRow kScene01Actors[] = {
    {"guide_loc01.act", "guide_01", nullptr},       {"guide_loc03.act", "guide_03", nullptr},
    {"bat_loc03.act", "bat", nullptr},              {"arrow_loc02_01.act", "arrow_loc2_1", nullptr},
    {"arrow_loc02_02.act", "arrow_loc2_2", nullptr}, {"arrow_loc02_03.act", "arrow_loc2_3", nullptr},
    {"arrow_loc02_04.act", "arrow_loc2_4", nullptr}, {"arrow_loc02_05.act", "arrow_loc2_5", nullptr},
    {"arrow_loc02_06.act", "arrow_loc2_6", nullptr}, {"arrow_loc02_07.act", "arrow_loc2_7", nullptr},
};
constexpr const char* kScene01Views[] = {"loc03", "loc02_closeup", "loc03_closeup"};
constexpr StorySceneFiles kScene01{"scene01.lua", kScene01Actors, "scene1_inv_items", kScene01Views};

CImageCtrl* panelControl(CGuiWindow* window) {
    return window ? dynamic_cast<CImageCtrl*>(window->findControl("small")) : nullptr;
}

CTextCtrl* panelText(CGuiWindow* window) {
    return window ? dynamic_cast<CTextCtrl*>(window->findControl("small_text")) : nullptr;
}

// Replaces the top byte of the colour and keeps the rest: 0xFFFFFF80 with alpha 0x40 becomes
// 0x40FFFF80.
uint32_t withAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

bool sameText(const char16_t* a, const char16_t* b) {
    if (!a || !b) return false;
    while (*a && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of a, so equality here means both
    // strings ended together; "ab" against "abc" compares 0 with 'c' and fails.
    return *a == *b;
}

// The scene's script call; false when it switched the scene away.
bool callRealStart() {
    const uint32_t generation = GameGlobals::sceneGeneration;
    CScriptSystem::Call(kRealStart, nullptr, 0);
    // On false the callers return at once and leave this scene's members alone.
    return GameGlobals::sceneGeneration == generation;
}

}  // namespace

void TutorialScene::release() {
    // The arrow was built with a pointer to the atlas, so it goes first; nulling each pointer lets
    // release run again.
    delete arrow;
    arrow = nullptr;
    delete arrowAtlas;
    arrowAtlas = nullptr;
    delete tutorialWindow;
    tutorialWindow = nullptr;
}

void TutorialScene::unload() {
    release();
    Scene::unload();
}

void TutorialScene::buildWindow(const char* fileName) {
    delete tutorialWindow;
    tutorialWindow = new CGuiWindow(fileName);
    tutorialWindow->setVisible(true);
}

uint32_t TutorialScene::arrowAlpha() const {
    if (!arrow) return 0;
    // The arrow's own alpha scaled by its fade: 200 at a factor of 0.5 gives 100, with fractions
    // cut off.
    return static_cast<uint32_t>(static_cast<float>(arrow->colour >> 24) * arrow->alphaFactor);
}

void TutorialScene::bobArrow(float time, float dt) {
    if (!arrow) return;
    const float theta = arrow->rotation;
    // Each position is worked out afresh from arrowPoint, so rounding to pixels cannot build up
    // into a drift. With rotation 0, point (400, 300) and time 0 the bob is 15 and the arrow
    // stands at (415, 300).
    const float bob = kBobPixels * std::cos(kBobRate * time);
    // The point comes from the scripts and may lie at the edge of the int range.
    arrow->x = gui::toPixel(arrowPoint.x + std::cos(theta) * bob);
    arrow->y = gui::toPixel(arrowPoint.y + std::sin(theta) * bob);
    arrow->update(dt);
}

void TutorialScene::setPanelColours(uint32_t rgb, bool keepRgb, uint32_t alpha) {
    alpha &= 0xFFu;
    if (CImageCtrl* panel = panelControl(tutorialWindow))
        panel->colour = withAlpha(keepRgb ? panel->colour : rgb, alpha);
    if (CTextCtrl* text = panelText(tutorialWindow)) text->colour = withAlpha(keepRgb ? text->colour : rgb, alpha);
}

void TutorialScene::renderPanel() {
    if (tutorialWindow) tutorialWindow->render();
    if (arrow) arrow->draw();
}

// A null panelPoint or textKey keeps the old place or text, and the arrow moves only when both its
// point and its direction are given. The panel is unhidden in either case.
void TutorialScene::showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPointIn,
                                 const Vec2* arrowDirection) {
    if (!tutorialWindow) return;
    if (CCtrl* panel = tutorialWindow->findControl("small")) {
        // Points come in 1024 x 768 picture units and are passed on as fractions of it: (512, 384)
        // becomes (0.5, 0.5).
        if (panelPoint) panel->setAbsolutePosition(Vec2{panelPoint->x / 1024.0f, panelPoint->y / 768.0f});
        panel->flags &= static_cast<uint8_t>(~kCtrlHidden);
    }
    if (textKey)
        if (CTextCtrl* text = panelText(tutorialWindow)) text->setText(CGameLocalizer::Localize(textKey));
    if (arrowPointIn && arrowDirection && arrow) {
        arrowPoint = *arrowPointIn;
        arrow->x = gui::toPixel(arrowPoint.x);
        arrow->y = gui::toPixel(arrowPoint.y);
        arrow->rotation = std::atan2(arrowDirection->y, arrowDirection->x);
        // An arrow already fully opaque (255 * 1.0 / 255 = 1) is moved without starting its
        // fade-in over again.
        if (static_cast<float>(arrow->colour >> 24) * arrow->alphaFactor / 255.0f < 1.0f)
            arrow->startEffect(EffectSprite::kAppear, false, 0.25f, 0.0f);
        // Pointing left turns the sprite by more than a quarter turn, which would leave it upside
        // down; the flip sets it upright again.
        arrow->flags = arrowDirection->x < 0.0f ? zephra::video::kSpriteFlipY : 0u;
    }
}

void TutorialScene::hideTutorial() {
    if (!tutorialWindow) return;
    if (CCtrl* panel = tutorialWindow->findControl("small")) panel->flags |= kCtrlHidden;
    // A second hide while the arrow is disappearing must not restart that fade.
    if (arrow && arrow->effectMode != EffectSprite::kDisappear)
        arrow->startEffect(EffectSprite::kDisappear, false, 0.1f, 0.0f);
}

Scene00::Scene00() : TutorialScene("scene00", kScene00) {
    // The tunnel here is a plain view, not a cut-scene's.
    addLocation(new Location("loc00", this));
    addLocation(new Location("cutscene_tunnel", this));
    addMiniGame(NewMiniGame14());
}

void Scene00::buildArrow() {
    delete arrow;
    delete arrowAtlas;
    arrowAtlas = zephra::video::TextureAtlas::load("nl_interface.dat");
    arrow = new EffectSprite(arrowAtlas, SpriteDesc{kArrowFrame, 0, 0, 0.0f, 1.0f, 0, ""});
    // Faded out until the first `TutorialShow`.
    arrow->effectMode = EffectSprite::kDisappear;
    arrow->effectLoop = 0;
    arrow->effectDuration = 0.001f;
    arrow->effectTime = 0.0f;
    // A disappearance of 0.001 seconds, stepped by its full length, is over before the first
    // frame.
    arrow->update(0.001f);
    arrow->update(0.0f);
}

void Scene00::load() {
    loadOwnData();
    loadViews();
    buildWindow("nl_tutorial.wnd");
    buildArrow();
    setPanelColours(0, true, 0);
    tutorialWindow->update(0.0f);
}

void Scene00::showTutorial(const char* textKey, const Vec2* panelPoint, const Vec2* arrowPointIn,
                           const Vec2* arrowDirection) {
    if (!tutorialWindow) return;
    TutorialScene::showTutorial(textKey, panelPoint, arrowPointIn, arrowDirection);
    tutorialWindow->update(0.0f);
    if (arrow) arrow->update(0.0f);
}

void Scene00::update(float dt) {
    CDialogBox* box = GameGlobals::messageBox;
    // Until the question is marked as asked, a hidden box is filled with it and shown. Otherwise
    // the start script runs, even while the box waits for an answer.
    if (!getQuestState(kQuestAsked) && box && !box->visible) {
        box->setYesNo(CGameLocalizer::Localize(kQuestion));
        box->setVisible(true);
    } else if (!callRealStart()) {
        return;
    }
    runningTime += dt;
    bobArrow(runningTime, dt);
    // bobArrow has just moved the arrow's fade on, so its alpha is read after that call.
    setPanelColours(0, true, arrowAlpha());
    if (tutorialWindow) tutorialWindow->update(dt);
    Scene::update(dt);
}

void Scene00::render() {
    const uint32_t generation = GameGlobals::sceneGeneration;
    Scene::render();
    if (GameGlobals::sceneGeneration != generation) return;
    CDialogBox* box = GameGlobals::messageBox;
    // The message box is shared through GameGlobals, so its text is matched against the question
    // before a pressed button counts as an answer to it.
    if (box && box->visible && sameText(box->getText(), CGameLocalizer::Localize(kQuestion)) &&
        box->getPressedButton()) {
        const std::string_view answer = box->getPressedButton();
        if (answer == "mb_btn_yes" || answer == "mb_btn_no") {
            box->setVisible(false);
            // The answer is stored only if the script left this scene in place; a switch ends the
            // drawing too.
            if (!callRealStart()) return;
            setQuestState(kQuestAsked, true);
            setQuestState(kQuestTutorial, answer == "mb_btn_yes");
        } else {
            // Another button leaves the box open and the question unanswered.
            setQuestState(kQuestAsked, false);
            setQuestState(kQuestTutorial, false);
        }
    }
    renderPanel();
}

Scene01::Scene01() : TutorialScene("scene01", kScene01) {
    addLocation(new Location01(this));
    addLocation(new Location02(this));
    addLocation(new Location("loc03", this));
    addLocation(new Location01_CloseUP(this));
    addLocation(new CloseUPMini("loc02_closeup", this));
    addLocation(new CloseUPMini("loc03_closeup", this));
    addMiniGame(NewMiniGame01());
    addMiniGame(NewMiniGame02());
}

void Scene01::load() {
    loadOwnData();
    buildWindow("tutorial.wnd");
    setPanelColours(0xFFFFFFu, false, 0);
    tutorialWindow->update(0.0f);
    loadViews();
}

void Scene01::update(float dt) {
    if (tutorialWindow) tutorialWindow->update(dt);
    runningTime += dt;
    bobArrow(runningTime, dt);
    // No arrow is built in this scene, so bobArrow returns at once and arrowAlpha gives 0: the
    // panel colours become 0x00FFFF80.
    setPanelColours(kScene01PanelRgb, false, arrowAlpha());
    Scene::update(dt);
}

void Scene01::render() {
    const uint32_t generation = GameGlobals::sceneGeneration;
    Scene::render();
    if (GameGlobals::sceneGeneration != generation) return;
    renderPanel();
}

}  // namespace nl
