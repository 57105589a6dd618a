#pragma once
// The engine's small state, format and primitive numbers and their Direct3D 8 values.
#include <cstdint>

#include "port/d3d8/d3d8.h"

namespace zephra::video {

constexpr uint32_t kRenderStateKinds = 22;
constexpr uint32_t kTextureStageKinds = 18;
constexpr uint32_t kSamplerKinds = 8;
constexpr uint32_t kTransformKinds = 7;
constexpr uint32_t kPrimitiveKinds = 6;
constexpr uint32_t kPixelFormats = 39;  // 0..37 and 38 (unknown)

extern const D3DRENDERSTATETYPE RenderStateToD3D[kRenderStateKinds];
extern const D3DTEXTURESTAGESTATETYPE TextureStageStateToD3D[kTextureStageKinds];
extern const D3DTEXTURESTAGESTATETYPE SamplerStateToD3D[kSamplerKinds];
extern const D3DTRANSFORMSTATETYPE TransformToD3D[kTransformKinds];
extern const D3DPRIMITIVETYPE PrimitiveToD3D[kPrimitiveKinds];
extern const D3DFORMAT PixelFormatToD3D[kPixelFormats];

extern const DWORD FillModeToD3D[3];
extern const DWORD CullModeToD3D[3];
extern const DWORD BlendToD3D[11];
extern const DWORD CmpFuncToD3D[8];
extern const DWORD TextureOpToD3D[21];
extern const DWORD TextureArgToD3D[7];
extern const DWORD TextureTransformToD3D[5];
extern const DWORD AddressToD3D[5];
extern const DWORD FilterToD3D[4];

// Values of the kinds that map theirs; every other value passes unchanged, and so does a
// value beyond its table.
DWORD MapRenderStateValue(uint32_t kind, uint32_t value);
DWORD MapTextureStageValue(uint32_t kind, uint32_t value);
DWORD MapSamplerValue(uint32_t kind, uint32_t value);

// Engine vertex-format flags to a flexible vertex format.
DWORD VertexFormatToFVF(uint32_t flags);
// Direct3D format to engine pixel-format index; 38 when it has none.
uint32_t D3DFormatToPixelFormat(D3DFORMAT format);
// Bytes of one pixel of a locked level; 0 for compressed formats and outside the table.
uint32_t BytesPerPixel(uint32_t pixelFormat);
bool IsCompressedPixelFormat(int32_t pixelFormat);

}  // namespace zephra::video
