/*
 * Sets up a drag-and-snap puzzle purely from a constant layout, which the base class constructor
 * receives.
 */
#include "content/minigames/mini_game03.h"

namespace {

// Positions lie on a grid with steps of 85 from (93, 26).
const POINT kTargets[10] = {{93, 26},  {263, 26},  {433, 26},  {93, 111},  {178, 111},
                            {348, 111}, {433, 111}, {93, 196}, {263, 196}, {433, 196}};

}  // namespace

namespace nl {

const DragSnapLayout MiniGame03::kLayout = {
    "minigame03", 10, kTargets, 200, false, DragSnapLayout::kHighlightUpLeft, false, DragSnapLayout::kNoOverlay,
    11,           -1, 1,        0,   nullptr};

MiniGame03::MiniGame03() : DragSnapGame(kLayout) {}

}  // namespace nl
