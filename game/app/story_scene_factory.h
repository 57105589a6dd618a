#pragma once
// The twelve scenes of the story, made by the content layer that defines them: Init calls
// this once and owns what it gets, in the order `GameGlobals::scenes` keeps them.
namespace nl {
class Scene;
}

void CreateStoryScenes(nl::Scene** scenes, int count);
