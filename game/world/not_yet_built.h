#pragma once
// Stand-ins for what the scene reaches of work that has not landed yet: the twelve story
// scenes. Each goes when the real one comes; nothing but the world layer and its tests should
// grow on them.
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace nl {

// The story scenes, in the order the game keeps them.
class Scene00 final : public Scene { public: Scene00() : Scene("scene00") {} };
class Scene01 final : public Scene { public: Scene01() : Scene("scene01") {} };
class CutScene02 final : public Scene { public: CutScene02() : Scene("cutscene02") {} };
class Scene02 final : public Scene { public: Scene02() : Scene("scene02") {} };
class CutScene03 final : public Scene { public: CutScene03() : Scene("cutscene03") {} };
class Scene03 final : public Scene { public: Scene03() : Scene("scene03") {} };
class CutScene04 final : public Scene { public: CutScene04() : Scene("cutscene04") {} };
class Scene04 final : public Scene { public: Scene04() : Scene("scene04") {} };
class CutScene05 final : public Scene { public: CutScene05() : Scene("cutscene05") {} };
class Scene05 final : public Scene { public: Scene05() : Scene("scene05") {} };
class Scene06 final : public Scene { public: Scene06() : Scene("scene06") {} };
class CutScene06 final : public Scene { public: CutScene06() : Scene("cutscene06") {} };

}  // namespace nl
