/*
 * Sets sampler kinds 3 to 5, the three texture filters, to linear if a device exists.
 */
#include "engine/video/not_yet_built.h"

#include <initializer_list>

void SetDefaultTextureFilters() {
    if (!zephra::video::CurrentDevice) return;
    for (uint32_t kind : {3u, 4u, 5u}) zephra::video::CurrentDevice->setSamplerState(0, kind, 2);
}

void RegisterImageReaders() {}

void UnregisterImageReaders() {}
