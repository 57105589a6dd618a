#pragma once
// Six pieces, each with its own glow while hovered, under an overlay that is always drawn; pieces are hit on their picture's rectangle and snap within a squared distance of 800; the board is clipped.
#include "content/minigames/drag_snap_game.h"

namespace nl {

class MiniGame07 : public DragSnapGame {
public:
    static const DragSnapLayout kLayout;
    MiniGame07();
};

}  // namespace nl
