#pragma once
// Ten pieces of a picture on a 3-row frame; a piece snaps within a squared distance of 200 and shows a highlight up-left of it while hovered.
#include "content/minigames/drag_snap_game.h"

namespace nl {

class MiniGame03 : public DragSnapGame {
public:
    static const DragSnapLayout kLayout;
    MiniGame03();
};

}  // namespace nl
