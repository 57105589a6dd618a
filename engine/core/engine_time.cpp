/*
 * Defines the one shared time value, which starts at zero.
 */
#include "engine/core/engine_time.h"

float EngineTime = 0.0f;
