#pragma once
// The mini-games the story scenes construct, one maker per game, each a new object the
// scene then owns.
namespace nl {

class MiniGame;

MiniGame* NewMiniGame01();
MiniGame* NewMiniGame02();
MiniGame* NewMiniGame03();
MiniGame* NewMiniGame04();
MiniGame* NewMiniGame05();
MiniGame* NewMiniGame06();
MiniGame* NewMiniGame07();
MiniGame* NewMiniGame08();
MiniGame* NewMiniGame09();
MiniGame* NewMiniGame10();
MiniGame* NewMiniGame11();
MiniGame* NewMiniGame12();
MiniGame* NewMiniGame13();
MiniGame* NewMiniGame14();
MiniGame* NewMiniGame15();

}  // namespace nl
