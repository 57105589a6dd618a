#pragma once
// A cut-scene watched line by line: each line it shows, in turn, by its view, the text key
// whose text it shows and the avatar beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/gui/gui_window.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/ui/game_localizer.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace playthrough {

struct CutSceneLine {
    std::string view, key, avatar;
    bool operator==(const CutSceneLine&) const = default;
};

inline void PrintTo(const CutSceneLine& line, std::ostream* out) {
    *out << line.view << " " << line.key << " [" << line.avatar << "]";
}

// The line the current cut-scene view shows now ("?" for a text none of the keys give);
// nothing while its frame is hidden.
inline CutSceneLine ShownCutSceneLine(const std::vector<std::string>& keys) {
    nl::Scene* scene = GameGlobals::currentScene;
    auto* view = scene ? dynamic_cast<nl::CutSceneAngle*>(scene->currentView()) : nullptr;
    if (!view || !view->window) return {};
    const CCtrl* frame = view->window->findControl("dialog_frame");
    auto* text = dynamic_cast<const CTextCtrl*>(view->window->findControl("text"));
    if (!frame || frame->isHidden() || !text || !text->getText()) return {};
    for (const std::string& key : keys)
        if (std::u16string(text->getText()) == CGameLocalizer::Localize(key.c_str()))
            return CutSceneLine{view->getName(), key, view->currentAvatar ? view->currentAvatar->name.c_str() : ""};
    return CutSceneLine{view->getName(), "?", ""};
}

// Frames until the current cut-scene has moved on to another scene, each line it showed
// meanwhile kept once, in turn; each line's text is seen drawn in its place in the frame that
// first shows it.
inline ::testing::AssertionResult WatchCutSceneLines(fixtures::StoryPlayer& player,
                                                     const std::vector<std::string>& keys,
                                                     std::vector<CutSceneLine>* seen, float seconds = 60.0f) {
    const uint32_t generation = GameGlobals::sceneGeneration;
    ::testing::AssertionResult drawn = ::testing::AssertionSuccess();
    const bool ended = player.tickUntil(
        [&] {
            if (GameGlobals::sceneGeneration != generation) return true;
            const CutSceneLine line = ShownCutSceneLine(keys);
            if (!line.view.empty() && (seen->empty() || !(seen->back() == line))) {
                seen->push_back(line);
                auto* view = dynamic_cast<nl::CutSceneAngle*>(GameGlobals::currentScene->currentView());
                if (drawn) drawn = player.textsDrawn(view->window);
            }
            return false;
        },
        seconds);
    if (!drawn) return drawn;
    if (!ended) return ::testing::AssertionFailure() << "the cut-scene did not end";
    return ::testing::AssertionSuccess();
}

}  // namespace playthrough
