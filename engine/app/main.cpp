// The program reads no arguments; main takes the place of the Windows entry point.
#include "engine/app/game_app.h"

int main() {
    return RunGameApp();
}
