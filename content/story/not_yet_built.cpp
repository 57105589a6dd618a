// Stand-ins for the mini-games until their own classes land: each is the plain base under
// the game's name, so a scene owns, loads and unloads it like the real one.
#include "content/story/story_mini_games.h"
#include "game/world/not_yet_built.h"

namespace nl {

MiniGame* NewMiniGame01() { return new MiniGame("minigame01"); }
MiniGame* NewMiniGame02() { return new MiniGame("minigame02"); }
MiniGame* NewMiniGame03() { return new MiniGame("minigame03"); }
MiniGame* NewMiniGame04() { return new MiniGame("minigame04"); }
MiniGame* NewMiniGame05() { return new MiniGame("minigame05"); }
MiniGame* NewMiniGame06() { return new MiniGame("minigame06"); }
MiniGame* NewMiniGame07() { return new MiniGame("minigame07"); }
MiniGame* NewMiniGame08() { return new MiniGame("minigame08"); }
MiniGame* NewMiniGame09() { return new MiniGame("minigame09"); }
MiniGame* NewMiniGame10() { return new MiniGame("minigame10"); }
MiniGame* NewMiniGame11() { return new MiniGame("minigame11"); }
MiniGame* NewMiniGame12() { return new MiniGame("minigame12"); }
MiniGame* NewMiniGame13() { return new MiniGame("minigame13"); }
MiniGame* NewMiniGame14() { return new MiniGame("minigame14"); }
MiniGame* NewMiniGame15() { return new MiniGame("minigame15"); }

}  // namespace nl
