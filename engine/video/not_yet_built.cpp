#include "engine/video/not_yet_built.h"

bool CreateRenderDevice(const DeviceParams&) {
    return true;
}

void ReleaseRenderDevice() {}

void SetDefaultTextureFilters() {}

void RegisterImageReaders() {}

void UnregisterImageReaders() {}

void registerFontUnloadCallback() {}

void releaseAllFonts() {}

void SetFogEnabled(bool) {}
