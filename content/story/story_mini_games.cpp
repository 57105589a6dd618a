// The mini-games the story scenes construct.
#include "content/story/story_mini_games.h"

#include "content/minigames/mini_game01.h"
#include "content/minigames/mini_game02.h"
#include "content/minigames/mini_game03.h"
#include "content/minigames/mini_game04.h"
#include "content/minigames/mini_game05.h"
#include "content/minigames/mini_game06.h"
#include "content/minigames/mini_game07.h"
#include "content/minigames/mini_game08.h"
#include "content/minigames/mini_game09.h"
#include "content/minigames/mini_game10.h"
#include "content/minigames/mini_game11.h"
#include "content/minigames/mini_game12.h"
#include "content/minigames/mini_game13.h"
#include "content/minigames/mini_game14.h"
#include "content/minigames/mini_game15.h"

namespace nl {

// Each maker returns its game through the base pointer, so a scene's code needs no header of the
// concrete game. The caller receives the new object and hands it to addMiniGame(). The same
// fifteen functions are also defined in not_yet_built.cpp, so a program can link just one of the
// two files.
MiniGame* NewMiniGame01() { return new MiniGame01; }
MiniGame* NewMiniGame02() { return new MiniGame02; }
MiniGame* NewMiniGame03() { return new MiniGame03; }
MiniGame* NewMiniGame04() { return new MiniGame04; }
MiniGame* NewMiniGame05() { return new MiniGame05; }
MiniGame* NewMiniGame06() { return new MiniGame06; }
MiniGame* NewMiniGame07() { return new MiniGame07; }
MiniGame* NewMiniGame08() { return new MiniGame08; }
MiniGame* NewMiniGame09() { return new MiniGame09; }
MiniGame* NewMiniGame10() { return new MiniGame10; }
MiniGame* NewMiniGame11() { return new MiniGame11; }
MiniGame* NewMiniGame12() { return new MiniGame12; }
MiniGame* NewMiniGame13() { return new MiniGame13; }
// The numbers do not follow the order of the scenes: this game belongs to Scene00, the first in
// the factory's list.
MiniGame* NewMiniGame14() { return new MiniGame14; }
MiniGame* NewMiniGame15() { return new MiniGame15; }

}  // namespace nl
