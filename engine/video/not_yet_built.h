#pragma once
// The video operations the shell calls: the render device, the image readers, fonts and fog
// are the real ones, reached through these includes; only the filter helper lives here.
#include "engine/video/bitmap_font.h"
#include "engine/video/device.h"
#include "engine/video/image_reader.h"
#include "engine/video/render_pass.h"
#include "port/win32/windows.h"

using zephra::video::CreateRenderDevice;
using zephra::video::DeviceParams;
using zephra::video::ReleaseRenderDevice;
// Linear magnification, minification and mip filters on texture stage 0.
void SetDefaultTextureFilters();
