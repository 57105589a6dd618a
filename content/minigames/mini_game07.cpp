/*
 * Supplies the constant table of target points, glow offsets and settings from which the
 * DragSnapGame base class is constructed, and adds no behaviour of its own.
 */
#include "content/minigames/mini_game07.h"

namespace {

const POINT kTargets[6] = {{6, 170}, {90, 162}, {195, 175}, {288, 179}, {400, 161}, {505, 144}};
const POINT kGlowOffsets[6] = {{-4, -4}, {-5, -3}, {-5, -5}, {-5, -5}, {-6, -5}, {-4, -4}};

}  // namespace

namespace nl {

const DragSnapLayout MiniGame07::kLayout = {
    "minigame07", 6,  kTargets, 800, true, DragSnapLayout::kHighlightGlow, true, DragSnapLayout::kOverlayAlways,
    1,            -1, 2,        8,   kGlowOffsets};

MiniGame07::MiniGame07() : DragSnapGame(kLayout) {}

}  // namespace nl
