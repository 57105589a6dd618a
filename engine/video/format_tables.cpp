/*
 * Translates the engine's small numbers to Direct3D 8 values by array position. One group of
 * tables turns a kind into the Direct3D state to set, and the Map functions turn the value for
 * that kind into what the state expects. Both sides share the kind numbering, so reordering a kind
 * table means changing the matching switch as well. Pixel formats also translate backwards, and
 * their order is shared with the byte-size table and the compressed-format test.
 */
#include "engine/video/format_tables.h"

namespace zephra::video {

// Slot 20 has no Direct3D state and holds 0, keeping kind 21 at its own position.
const D3DRENDERSTATETYPE RenderStateToD3D[kRenderStateKinds] = {
    D3DRS_ZENABLE,          D3DRS_FILLMODE,        D3DRS_ZWRITEENABLE,   D3DRS_ALPHATESTENABLE,
    D3DRS_SRCBLEND,         D3DRS_DESTBLEND,       D3DRS_CULLMODE,       D3DRS_ZFUNC,
    D3DRS_ALPHAREF,         D3DRS_ALPHAFUNC,       D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE,
    D3DRS_FOGCOLOR,         D3DRS_RANGEFOGENABLE,  D3DRS_STENCILENABLE,  D3DRS_CLIPPING,
    D3DRS_LIGHTING,         D3DRS_AMBIENT,         D3DRS_CLIPPLANEENABLE, D3DRS_COLORWRITEENABLE,
    static_cast<D3DRENDERSTATETYPE>(0), D3DRS_EDGEANTIALIAS,
};

const D3DTEXTURESTAGESTATETYPE TextureStageStateToD3D[kTextureStageKinds] = {
    D3DTSS_COLOROP,      D3DTSS_COLORARG1,     D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,    D3DTSS_ALPHAARG2,     D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11,  D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0, D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,    static_cast<D3DTEXTURESTAGESTATETYPE>(0),
};

// Direct3D 8 has no separate sampler states; these are set as texture stage states, hence the
// element type.
const D3DTEXTURESTAGESTATETYPE SamplerStateToD3D[kSamplerKinds] = {
    D3DTSS_ADDRESSU,  D3DTSS_ADDRESSV,  D3DTSS_BORDERCOLOR,   D3DTSS_MAGFILTER,
    D3DTSS_MINFILTER, D3DTSS_MIPFILTER, D3DTSS_MIPMAPLODBIAS, D3DTSS_MAXMIPLEVEL,
};

const D3DTRANSFORMSTATETYPE TransformToD3D[kTransformKinds] = {
    D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0, D3DTS_TEXTURE1, D3DTS_TEXTURE2, D3DTS_TEXTURE3,
};

const D3DPRIMITIVETYPE PrimitiveToD3D[kPrimitiveKinds] = {
    D3DPT_POINTLIST, D3DPT_LINELIST, D3DPT_LINESTRIP, D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN,
};

// The position is the engine's format number. kBytesPerPixel follows the same order, DXT1 to DXT5
// must stay at 26 to 30, and D3DFMT_UNKNOWN must stay last because kPixelFormats - 1 is the "no
// match" answer.
const D3DFORMAT PixelFormatToD3D[kPixelFormats] = {
    D3DFMT_R8G8B8,      D3DFMT_A8R8G8B8,    D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,      D3DFMT_X1R5G5B5,
    D3DFMT_A1R5G5B5,    D3DFMT_A4R4G4B4,    D3DFMT_R3G3B2,      D3DFMT_A8,          D3DFMT_A8R3G3B2,
    D3DFMT_X4R4G4B4,    D3DFMT_A2B10G10R10, D3DFMT_G16R16,      D3DFMT_A8P8,        D3DFMT_P8,
    D3DFMT_L8,          D3DFMT_A8L8,        D3DFMT_A4L4,        D3DFMT_V8U8,        D3DFMT_L6V5U5,
    D3DFMT_X8L8V8U8,    D3DFMT_Q8W8V8U8,    D3DFMT_V16U16,      D3DFMT_A2W10V10U10, D3DFMT_UYVY,
    D3DFMT_YUY2,        D3DFMT_DXT1,        D3DFMT_DXT2,        D3DFMT_DXT3,        D3DFMT_DXT4,
    D3DFMT_DXT5,        D3DFMT_D16_LOCKABLE, D3DFMT_D32,        D3DFMT_D15S1,       D3DFMT_D24S8,
    D3DFMT_D24X8,       D3DFMT_D24X4S4,     D3DFMT_D16,         D3DFMT_UNKNOWN,
};

namespace {

// One entry shorter than PixelFormatToD3D, since the unknown format has no size. The five zeros
// are the DXT formats, which are stored in blocks rather than single pixels.
const uint8_t kBytesPerPixel[kPixelFormats - 1] = {
    3, 4, 4, 2, 2, 2, 2, 1, 1, 2, 2, 4, 4, 2, 1, 1, 2, 1, 2,
    2, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 2, 4, 2, 4, 4, 4, 2,
};

// N is deduced from the array, so the bound follows the table's size. With BlendToD3D, 4 gives
// D3DBLEND_SRCALPHA, while 11 is past the end and comes back as 11.
template <uint32_t N>
DWORD Lookup(const DWORD (&table)[N], uint32_t value) {
    return value < N ? table[value] : value;
}

}  // namespace

const DWORD FillModeToD3D[3] = {D3DFILL_POINT, D3DFILL_WIREFRAME, D3DFILL_SOLID};
const DWORD CullModeToD3D[3] = {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW};
const DWORD BlendToD3D[11] = {
    D3DBLEND_ZERO,      D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
    D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
    D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHASAT,
};
const DWORD CmpFuncToD3D[8] = {
    D3DCMP_NEVER, D3DCMP_LESS, D3DCMP_EQUAL, D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL,
    D3DCMP_ALWAYS,
};
const DWORD TextureOpToD3D[21] = {
    D3DTOP_DISABLE,           D3DTOP_SELECTARG1,       D3DTOP_SELECTARG2,       D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,       D3DTOP_ADD,              D3DTOP_ADDSIGNED,
    D3DTOP_ADDSIGNED2X,       D3DTOP_SUBTRACT,         D3DTOP_ADDSMOOTH,        D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BLENDFACTORALPHA, D3DTOP_BLENDCURRENTALPHA, D3DTOP_PREMODULATE,
    D3DTOP_BUMPENVMAP,        D3DTOP_BUMPENVMAPLUMINANCE, D3DTOP_DOTPRODUCT3,   D3DTOP_MULTIPLYADD,
    D3DTOP_LERP,
};
// Entries 0 and 6 both give D3DTA_DIFFUSE.
const DWORD TextureArgToD3D[7] = {
    D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_SPECULAR, D3DTA_TEMP, D3DTA_DIFFUSE,
};
// Values 3 and 4 both give D3DTTFF_COUNT3.
const DWORD TextureTransformToD3D[5] = {
    D3DTTFF_DISABLE, D3DTTFF_COUNT1, D3DTTFF_COUNT2, D3DTTFF_COUNT3, D3DTTFF_COUNT3,
};
const DWORD AddressToD3D[5] = {
    D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP, D3DTADDRESS_BORDER, D3DTADDRESS_MIRRORONCE,
};
const DWORD FilterToD3D[4] = {D3DTEXF_NONE, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};

// The case numbers are positions in RenderStateToD3D: 4 and 5 are the two blend factors, 7 and 9
// the depth and alpha comparisons.
DWORD MapRenderStateValue(uint32_t kind, uint32_t value) {
    switch (kind) {
    // Exactly 1 enables the depth buffer; 2 or any other value turns it off.
    case 0: return value == 1 ? TRUE : FALSE;
    case 1: return Lookup(FillModeToD3D, value);
    case 6: return Lookup(CullModeToD3D, value);
    case 4:
    case 5: return Lookup(BlendToD3D, value);
    case 7:
    case 9: return Lookup(CmpFuncToD3D, value);
    // The alpha reference is read as signed and clamped to 0..255: 300 becomes 255, and 0xFFFFFFFF
    // is -1 and becomes 0.
    case 8: {
        int32_t v = static_cast<int32_t>(value);
        return static_cast<DWORD>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    default: return value;
    }
}

// Kinds 0 and 3 are the colour and alpha operations; the argument kinds include 16, the result
// register, which shares the argument table.
DWORD MapTextureStageValue(uint32_t kind, uint32_t value) {
    switch (kind) {
    case 0:
    case 3: return Lookup(TextureOpToD3D, value);
    case 1:
    case 2:
    case 4:
    case 5:
    case 14:
    case 15:
    case 16: return Lookup(TextureArgToD3D, value);
    case 13: return Lookup(TextureTransformToD3D, value);
    default: return value;
    }
}

DWORD MapSamplerValue(uint32_t kind, uint32_t value) {
    switch (kind) {
    case 0:
    case 1: return Lookup(AddressToD3D, value);
    case 3:
    case 4:
    case 5: return Lookup(FilterToD3D, value);
    default: return value;
    }
}

// Flags 0x2D (1 + 4 + 8 + 32) give XYZ, NORMAL, DIFFUSE and one texture coordinate set, which is
// 0x152.
DWORD VertexFormatToFVF(uint32_t flags) {
    DWORD fvf = 0;
    // Both low bits together mean already transformed positions, so this test must come before the
    // one for bit 0 alone. Bit 1 without bit 0 adds no position.
    if ((flags & 3) == 3)
        fvf |= D3DFVF_XYZRHW;
    else if (flags & 1)
        fvf |= D3DFVF_XYZ;
    if (flags & 4) fvf |= D3DFVF_NORMAL;
    if (flags & 8) fvf |= D3DFVF_DIFFUSE;
    // The position codes share one bit field, and D3DFVF_XYZB5 has all the bits of XYZ and XYZRHW,
    // so this replaces either one chosen above.
    if (flags & 16) fvf |= D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4;
    // Bits 5 to 7 hold the number of texture coordinate sets, 0 to 7.
    fvf |= ((flags >> 5) & 7) << D3DFVF_TEXCOUNT_SHIFT;
    return fvf;
}

uint32_t D3DFormatToPixelFormat(D3DFORMAT format) {
    for (uint32_t i = 0; i < kPixelFormats; ++i)
        if (PixelFormatToD3D[i] == format) return i;
    return kPixelFormats - 1;
}

uint32_t BytesPerPixel(uint32_t pixelFormat) {
    return pixelFormat < kPixelFormats - 1 ? kBytesPerPixel[pixelFormat] : 0;
}

bool IsCompressedPixelFormat(int32_t pixelFormat) {
    return pixelFormat >= 26 && pixelFormat <= 30;
}

}  // namespace zephra::video
