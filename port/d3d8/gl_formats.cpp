// Direct3D formats as OpenGL stores them, and flexible vertex layouts.
#include "port/d3d8/gl_internal.h"

namespace d3d8gl {

namespace {

// Formats without alpha are stored without it, so that sampling gives alpha 1 as Direct3D does.
const FormatInfo kFormats[] = {
    {D3DFMT_R8G8B8, 3, 0, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false},
    {D3DFMT_A8R8G8B8, 4, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false},
    {D3DFMT_X8R8G8B8, 4, 0, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false},
    {D3DFMT_R5G6B5, 2, 0, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false},
    {D3DFMT_X1R5G5B5, 2, 0, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false},
    {D3DFMT_A1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false},
    {D3DFMT_A4R4G4B4, 2, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false},
    {D3DFMT_X4R4G4B4, 2, 0, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false},
    {D3DFMT_R3G3B2, 1, 0, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, false},
    {D3DFMT_A8, 1, 0, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false},
    {D3DFMT_A2B10G10R10, 4, 0, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, false},
    {D3DFMT_L8, 1, 0, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false},
    {D3DFMT_A8L8, 2, 0, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false},
    {D3DFMT_DXT1, 0, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false},
    {D3DFMT_DXT2, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false},
    {D3DFMT_DXT3, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false},
    {D3DFMT_DXT4, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false},
    {D3DFMT_DXT5, 0, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false},
    {D3DFMT_D16_LOCKABLE, 2, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D32, 4, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D15S1, 2, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D24S8, 4, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D24X8, 4, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D24X4S4, 4, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
    {D3DFMT_D16, 2, 0, GL_DEPTH24_STENCIL8, 0, 0, true},
};

}  // namespace

// Searches the table in order and returns a pointer into it, which stays valid for the whole run
// and is not the caller's to free. Null means the format is unsupported.
const FormatInfo* FindFormat(D3DFORMAT format) {
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// False for unknown formats as well as depth formats, so a false result does not prove that the
// format is a depth one.
bool IsColorFormat(D3DFORMAT format) {
    const FormatInfo* f = FindFormat(format);
    return f && !f->depth;
}

// Compressed widths round up to whole blocks, at least one: DXT1 at width 10 gives 3 blocks of 8
// bytes, 24 in all. Other rows are packed without padding, so R8G8B8 at width 5 takes 15 bytes.
UINT RowPitch(const FormatInfo& info, UINT width) {
    if (info.blockBytes) return ((width + 3) / 4 > 0 ? (width + 3) / 4 : 1) * info.blockBytes;
    return width * info.bytesPerPixel;
}

UINT LevelRows(const FormatInfo& info, UINT height) {
    if (info.blockBytes) return (height + 3) / 4 > 0 ? (height + 3) / 4 : 1;
    return height;
}

// A 10 x 10 DXT1 level has 3 block rows of 24 bytes, 72 in total; a 1 x 1 level still takes a full
// block of 8.
UINT LevelBytes(const FormatInfo& info, UINT width, UINT height) {
    return RowPitch(info, width) * LevelRows(info, height);
}

// Walks the components in the fixed order of a Direct3D vertex, with "at" as the running byte
// offset. Position, normal, diffuse and one set of two floats give normal 12, diffuse 24, texture
// 28 and size 36.
VertexLayout LayoutOf(DWORD fvf) {
    VertexLayout l;
    UINT at = 0;
    // The position kinds are values of one field, not independent flags, so they are compared
    // after masking. Each blend value adds 4 bytes to the 12 of the position.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: at = 12; break;
    case D3DFVF_XYZRHW: at = 16; l.pretransformed = true; break;
    case D3DFVF_XYZB1: at = 16; break;
    case D3DFVF_XYZB2: at = 20; break;
    case D3DFVF_XYZB3: at = 24; break;
    case D3DFVF_XYZB4: at = 28; break;
    case D3DFVF_XYZB5: at = 32; break;
    default: at = 0; break;
    }
    l.hasPosition = at != 0;
    if (fvf & D3DFVF_NORMAL) {
        l.hasNormal = true;
        l.normal = at;
        at += 12;
    }
    // The point size is stepped over without being recorded; omitting this would shift the offsets
    // that follow.
    if (fvf & D3DFVF_PSIZE) at += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.hasDiffuse = true;
        l.diffuse = at;
        at += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.hasSpecular = true;
        l.specular = at;
        at += 4;
    }
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The arrays hold 8 sets, and a ninth would also shift a 32-bit value by 32.
    if (l.texCount > 8) l.texCount = 8;
    for (UINT i = 0; i < l.texCount; ++i) {
        // D3DFVF_TEXCOORDSIZEn: bits 16 + 2i; 0 two floats, 1 three, 2 four, 3 one.
        static const UINT kSizes[4] = {2, 3, 4, 1};
        // With 1 in bits 18 and 19, set 1 has three floats and takes 12 bytes.
        l.texSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
        l.tex[i] = at;
        at += 4 * l.texSize[i];
    }
    l.size = at;
    return l;
}

}  // namespace d3d8gl
