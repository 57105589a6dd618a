/*
 * Builds the twelve scenes in a fixed order, which sets the index of each in the caller's array.
 */
#include "content/story/cut_scenes.h"
#include "content/story/story_scenes.h"
#include "content/story/tutorial_scenes.h"
#include "game/app/story_scene_factory.h"

void CreateStoryScenes(nl::Scene** scenes, int count) {
    nl::Scene* made[] = {new nl::Scene00,    new nl::Scene01, new nl::CutScene02, new nl::Scene02,
                         new nl::CutScene03, new nl::Scene03, new nl::CutScene04, new nl::Scene04,
                         new nl::CutScene05, new nl::Scene05, new nl::Scene06,    new nl::CutScene06};
    constexpr int kMade = static_cast<int>(sizeof made / sizeof made[0]);
    for (int i = 0; i < kMade; ++i) {
        // Scenes at or beyond count are deleted, not leaked; array entries past the twelfth stay
        // untouched.
        if (i < count) scenes[i] = made[i];
        else delete made[i];
    }
}
