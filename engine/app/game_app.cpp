#include "engine/app/game_app.h"

int RunGameApp() {
    return 0;
}
