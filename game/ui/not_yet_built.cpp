#include "game/ui/not_yet_built.h"
