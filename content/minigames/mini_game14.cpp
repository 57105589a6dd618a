/*
 * Supplies DragSnapGame with the layout of a twelve-piece board, whose targets run row by row, 109
 * or 110 pixels apart across and 96 down; all behaviour is inherited.
 */
#include "content/minigames/mini_game14.h"

namespace {

const POINT kTargets[12] = {{95, 71},  {204, 71},  {313, 71},  {423, 71},  {95, 167},  {204, 167},
                            {313, 167}, {423, 167}, {95, 263}, {204, 263}, {313, 263}, {423, 263}};

}  // namespace

namespace nl {

const DragSnapLayout MiniGame14::kLayout = {
    "minigame14", 12, kTargets, 200, false, DragSnapLayout::kHighlightCentred, true, DragSnapLayout::kOverlayOnSolve,
    1,            2,  3,        0,   nullptr};

MiniGame14::MiniGame14() : DragSnapGame(kLayout) {}

}  // namespace nl
