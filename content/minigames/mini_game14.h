#pragma once
// Twelve pieces on a 4 x 3 grid under an overlay that fades in once the picture is whole; a centred highlight marks the hovered piece; the board is clipped.
#include "content/minigames/drag_snap_game.h"

namespace nl {

class MiniGame14 : public DragSnapGame {
public:
    static const DragSnapLayout kLayout;
    MiniGame14();
};

}  // namespace nl
