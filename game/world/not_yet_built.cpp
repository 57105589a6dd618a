// Bodies of the world layer's stand-ins that do not fit in not_yet_built.h.
#include "game/world/not_yet_built.h"
