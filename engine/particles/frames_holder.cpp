/*
 * Builds the frame table and named animations of a texture atlas and loads the texture that goes
 * with them. Create derives both file names from one name, lets readDescription fill the tables if
 * a description opens, and otherwise makes a single frame of the whole texture. The holder owns
 * the frame array, the index array of each animation and its hold on the texture; freeAll gives
 * them all back.
 */
#include "engine/particles/frames_holder.h"

#include <cstring>
#include <new>

#include "engine/core/engine_string.h"
#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/video/texture.h"
#include "engine/video/textures_manager.h"

using zephra::filesystem::BoundedReader;

namespace {

constexpr uint32_t kDescriptionVersion = 2;
// The header plus one frame entry: 6 + 72 = 78 bytes.
constexpr uint32_t kMinimumDescriptionSize = 78;
// Per frame: an 8-byte rectangle and a 64-byte name.
constexpr uint32_t kFrameEntryBytes = 72;
constexpr uint32_t kHeaderBytes = 6;

}  // namespace

CFramesHolder::~CFramesHolder() {
    freeAll();
}

// Leaves an empty holder that can be filled or freed again. It also releases the texture, so a
// description has to be read before the texture is loaded.
void CFramesHolder::freeAll() {
    delete[] frames;
    frames = nullptr;
    frameCount = 0;
    for (uint32_t i = 0; i < animationCount; ++i) {
        delete[] animations[i].frames;
        animations[i] = FramesHolderAnimation{};
    }
    animationCount = 0;
    if (texture) zephra::video::texturesmanager::releaseTexture(texture);
    texture = nullptr;
}

// source must not point into the current table, which is deleted before the copy is made.
void CFramesHolder::setFrames(const FramesHolderFrame* source, uint32_t count) {
    delete[] frames;
    frames = count ? new FramesHolderFrame[count] : nullptr;
    if (count) std::memcpy(frames, source, sizeof(FramesHolderFrame) * count);
    frameCount = count;
}

bool CFramesHolder::addAnimation(const char* name, const uint16_t* indices, uint32_t count) {
    if (animationCount >= kMaxAnimations) return false;
    FramesHolderAnimation& a = animations[animationCount++];
    a = FramesHolderAnimation{};
    // At most 15 characters are copied; the reset above has zeroed the array, so the last byte
    // still terminates a longer name.
    std::strncpy(a.name, name ? name : "", sizeof a.name - 1);
    a.frames = count ? new uint16_t[count] : nullptr;
    if (count) std::memcpy(a.frames, indices, sizeof(uint16_t) * count);
    a.count = count;
    return true;
}

bool CFramesHolder::readDescription(BoundedReader& reader, const char* path) {
    freeAll();
    uint32_t size = reader.size();
    if (size < kMinimumDescriptionSize || reader.u16() != kDescriptionVersion) {
        ReportError("CFramesHolder::Create", path);
        return false;
    }
    uint32_t animationsDeclared = reader.u16();
    // Too many animations are reported but not refused: the first 22 are read and the rest
    // ignored.
    if (animationsDeclared > kMaxAnimations) {
        ReportError("CFramesHolder::Create", path);
        animationsDeclared = kMaxAnimations;
    }
    uint32_t count = reader.u16();
    // The frames and their names must lie inside the file before the animations start.
    if (!reader.ok() || count == 0 || size < kHeaderBytes + kFrameEntryBytes * count) return false;
    frames = new FramesHolderFrame[count];
    frameCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        frames[i].x = reader.u16();
        frames[i].y = reader.u16();
        frames[i].width = reader.u16();
        frames[i].height = reader.u16();
    }
    // The rectangles stand together ahead of the names, which are skipped. With 3 frames the
    // rectangles fill bytes 6 to 29 and the animations start at 6 + 72 * 3 = 222.
    if (!reader.ok() || !reader.seek(kHeaderBytes + kFrameEntryBytes * count)) {
        freeAll();
        return false;
    }
    for (uint32_t i = 0; i < animationsDeclared; ++i) {
        char name[16];
        reader.readText(name, sizeof name);
        uint32_t n = reader.count(2);
        if (!reader.ok()) {
            // A cut animation table keeps the animations read before the cut.
            ReportError("CFramesHolder::Create", path);
            break;
        }
        // A slot is taken only once the name and count have been read, so a cut entry is never
        // counted. The limit on animationsDeclared keeps the index inside the array.
        FramesHolderAnimation& a = animations[animationCount++];
        std::memcpy(a.name, name, sizeof name);
        a.frames = n ? new uint16_t[n] : nullptr;
        // Indices stay as the file has them, so the animation keeps its length and its
        // timing; one beyond the frame table is clamped where it is drawn (frame()).
        for (uint32_t k = 0; k < n; ++k) a.frames[k] = reader.u16();
        a.count = n;
    }
    return true;
}

// The match is exact and the first of several equal names wins. The result points into the holder
// and goes stale when the tables are freed or read again.
const FramesHolderAnimation* CFramesHolder::findAnimation(const char* name) const {
    if (!name) return nullptr;
    for (uint32_t i = 0; i < animationCount; ++i)
        if (std::strcmp(animations[i].name, name) == 0) return &animations[i];
    return nullptr;
}

// With 4 frames, index 9 gives frame 3. An empty table gives a shared rectangle of zeros, so
// callers need no check of their own.
const FramesHolderFrame& CFramesHolder::frame(uint32_t index) const {
    static const FramesHolderFrame kNone;
    if (frameCount == 0) return kNone;
    return frames[index < frameCount ? index : frameCount - 1];
}

// The caller owns the result. A description that does not open is no failure, but one that opens
// and is refused ends the call before any texture is loaded.
CFramesHolder* CFramesHolder::Create(const char* name) {
    if (!name || !*name) return nullptr;
    CFramesHolder* holder = new (std::nothrow) CFramesHolder;
    if (!holder) return nullptr;
    EngineString path(name);
    path.PathReplaceExtension("dat");
    zephra::filesystem::File* file = zephra::filesystem::openFile(path.c_str());
    bool described = false;
    if (file && file->open()) {
        BoundedReader reader(file);
        if (!holder->readDescription(reader, path.c_str())) {
            file->close();
            delete holder;
            return nullptr;
        }
        described = true;
    }
    EngineString textureName(name);
    textureName.PathReplaceExtension("dds");
    holder->texture = zephra::video::texturesmanager::loadTexture(textureName.c_str());
    if (!holder->texture) {
        textureName.PathReplaceExtension("tga");
        holder->texture = zephra::video::texturesmanager::loadTexture(textureName.c_str());
    }
    if (file && file->isOpen()) file->close();
    if (!holder->texture) {
        delete holder;
        return nullptr;
    }
    if (!described) {
        FramesHolderFrame whole;
        uint32_t w = holder->texture->description().width;
        uint32_t h = holder->texture->description().height;
        // Frame sizes have 16 bits: a width of 70000 is held at 65535, where a plain cast would
        // wrap it to 4464.
        whole.width = static_cast<uint16_t>(w > 0xFFFF ? 0xFFFF : w);
        whole.height = static_cast<uint16_t>(h > 0xFFFF ? 0xFFFF : h);
        holder->setFrames(&whole, 1);
    }
    return holder;
}
