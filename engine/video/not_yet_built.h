#pragma once
// Video operations the shell already calls, not built yet: the render device, the image
// readers, fonts and fog come with their own work.
#include "port/win32/windows.h"

struct DeviceParams {
    bool windowed;
    int colorBits;
    int depthBits;
    bool stencil;
    bool verticalSync;
    HWND window;
};

bool CreateRenderDevice(const DeviceParams& params);
void ReleaseRenderDevice();
// Linear magnification, minification and mip filters on texture stage 0.
void SetDefaultTextureFilters();
void RegisterImageReaders();
void UnregisterImageReaders();
void registerFontUnloadCallback();
void releaseAllFonts();
void SetFogEnabled(bool on);
