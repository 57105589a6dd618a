#pragma once
// Video operations the shell already calls, not built yet: the image readers, fonts and fog
// come with their own work. The render device is the real one.
#include "engine/video/bitmap_font.h"
#include "engine/video/device.h"
#include "engine/video/render_pass.h"
#include "port/win32/windows.h"

using zephra::video::CreateRenderDevice;
using zephra::video::DeviceParams;
using zephra::video::ReleaseRenderDevice;
// Linear magnification, minification and mip filters on texture stage 0.
void SetDefaultTextureFilters();
void RegisterImageReaders();
void UnregisterImageReaders();
