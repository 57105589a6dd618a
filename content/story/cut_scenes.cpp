/*
 * Describes five cut scenes as constant tables and runs them all through one class. Each table set
 * names a script, the actors and the views; the CutScene constructor makes one angle per view, and
 * load later runs the script and fills in actors and view files. The numbered classes only pick a
 * name and a table set. Tutorial requests are turned into dialog lines on the current angle.
 */
#include "content/story/cut_scenes.h"

#include "game/world/cut_scene_angle.h"

namespace nl {

namespace {

// Shared by cut scenes 02 and 03, so a change here reaches both.
constexpr ActorRow kTunnelActors[] = {
    {"maya_cut.act", "maya", nullptr},
    {"viktor_cut.act", "viktor", nullptr},
    {"dreamtunell.act", "dreamtunell", nullptr},
    {"dreamtunell_out.act", "dreamtunell_out", nullptr},
};
// The second string cannot be derived from the file name: eric_cut4.act goes with "eric", but
// maya_cut4.act with "maya_cut4".
constexpr ActorRow kCutScene04Actors[] = {
    {"maya_cut.act", "maya", nullptr},         {"viktor_cut.act", "viktor", nullptr},
    {"maya_cut4.act", "maya_cut4", nullptr},   {"eric_cut4.act", "eric", nullptr},
    {"amulet_cut_scene.act", "amulet", nullptr}, {"dreamtunell.act", "dreamtunell", nullptr},
    {"dreamtunell_out.act", "dreamtunell_out", nullptr},
};
constexpr ActorRow kCutScene05Actors[] = {
    {"maya_cut.act", "maya", nullptr},       {"viktor_cut.act", "viktor", nullptr},
    {"maya_cut4.act", "maya_cut4", nullptr}, {"eric_cut4.act", "eric", nullptr},
    {"dreamtunell.act", "dreamtunell", nullptr}, {"dreamtunell_out.act", "dreamtunell_out", nullptr},
};
constexpr ActorRow kCutScene06Actors[] = {
    {"maya_cut.act", "maya", nullptr},
    {"viktor_cut.act", "viktor", nullptr},
    {"talisman_cut.act", "talisman", nullptr},
    {"dreamtunell.act", "dreamtunell", nullptr},
    {"dreamtunell_out.act", "dreamtunell_out", nullptr},
};

constexpr const char* kCutScene02Views[] = {"cutscene2", "cutscene_tunnel"};
constexpr const char* kCutScene03Views[] = {"cutscene3", "cutscene_tunnel"};
constexpr const char* kCutScene04Views[] = {"cutscene4", "cutscene4_2", "cutscene_tunnel"};
constexpr const char* kCutScene05Views[] = {"cutscene5", "cutscene5_2", "cutscene_tunnel"};
constexpr const char* kCutScene06Views[] = {"cutscene6", "cutscene_tunnel"};

constexpr CutSceneFiles kCutScene02{"cutscene02.lua", kTunnelActors, kCutScene02Views, true};
constexpr CutSceneFiles kCutScene03{"cutscene03.lua", kTunnelActors, kCutScene03Views, true};
constexpr CutSceneFiles kCutScene04{"cutscene04.lua", kCutScene04Actors, kCutScene04Views, true};
constexpr CutSceneFiles kCutScene05{"cutscene05.lua", kCutScene05Actors, kCutScene05Views, true};
// The only set with false at the end, so load turns off skipping for its angles.
constexpr CutSceneFiles kCutScene06{"cutscene06.lua", kCutScene06Actors, kCutScene06Views, false};

}  // namespace

// The angles are made here rather than in load, so the views already exist when their files are
// loaded.
CutScene::CutScene(const char* sceneName, const CutSceneFiles& files) : Scene(sceneName), files_(files) {
    for (const char* view : files_.views) addLocation(new CutSceneAngle(view, this));
}

void CutScene::load() {
    RunSceneScript(files_.script);
    LoadSceneActors(*this, files_.actors);
    loadCommon();
    LoadViewFiles(*this, files_.views);
    if (files_.skippable) return;
    // The cast passes over any location that is not a CutSceneAngle.
    for (Location* view : locations)
        if (auto* angle = dynamic_cast<CutSceneAngle*>(view)) angle->disableSkipAll();
}

// The three positions are ignored. Without a current view, or with one of another type, the cast
// gives null and nothing is shown.
void CutScene::showTutorial(const char* textKey, const Vec2*, const Vec2*, const Vec2*) {
    if (auto* angle = dynamic_cast<CutSceneAngle*>(currentView())) angle->showDialogLine(textKey);
}

// Acts on the view that is current at the time of this call, with the same null check as
// showTutorial.
void CutScene::hideTutorial() {
    if (auto* angle = dynamic_cast<CutSceneAngle*>(currentView())) angle->hideDialogLine();
}

CutScene02::CutScene02() : CutScene("cutscene02", kCutScene02) {}
CutScene03::CutScene03() : CutScene("cutscene03", kCutScene03) {}
CutScene04::CutScene04() : CutScene("cutscene04", kCutScene04) {}
CutScene05::CutScene05() : CutScene("cutscene05", kCutScene05) {}
CutScene06::CutScene06() : CutScene("cutscene06", kCutScene06) {}

}  // namespace nl
