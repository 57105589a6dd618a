/*
 * Loads particle emitters from binary or XML files, simulates their particles and draws them as
 * textured quads. Load fills the parameters, controllers and frames holder, then sizes the
 * particle records and the vertex buffer from maxParticles. After that setActive starts the
 * spawning, update spawns, steps and rebuilds the vertices, and draw submits what the last update
 * wrote. Particles live in records_, a ring that spawning walks through, while the first
 * liveCount_ entries of live_ point at those still alive.
 */
#include "engine/particles/particle_emitter.h"

#include <cstring>
#include <new>
#include <pugixml.hpp>
#include <vector>

#include "engine/core/fixed_string.h"
#include "engine/core/random.h"
#include "engine/core/report_error.h"
#include "engine/core/scalar_math.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/video/device.h"
#include "engine/video/texture.h"
#include "engine/video/vertex_buffer.h"

using zephra::filesystem::BoundedReader;
using zephra::filesystem::File;

namespace {

// The leading zero byte is what Load uses to tell this format from XML text; loadBinary then
// checks all four bytes.
constexpr uint8_t kBinaryMagic[4] = {0x00, 'e', 'm', 't'};
constexpr uint32_t kPrewarmSteps = 256;
// Counted in particles, not bytes. The stepping loop looks this far down the live list and the
// vertex loop this far up it.
constexpr uint32_t kPrefetchAhead = 4;

// Device numbers of the states the emitter sets.
namespace rs {
constexpr uint32_t kDepthTest = 0, kDepthWrite = 2, kAlphaTest = 3, kSourceBlend = 4, kDestBlend = 5, kCull = 6,
                   kAlphaBlend = 10, kLighting = 16;
}
namespace tss {
constexpr uint32_t kColourOp = 0, kColourArg1 = 1, kColourArg2 = 2, kAlphaOp = 3, kAlphaArg1 = 4, kAlphaArg2 = 5;
}
constexpr uint32_t kOpDisable = 0, kOpModulate = 3;
constexpr uint32_t kArgDiffuse = 0, kArgTexture = 2;
constexpr uint32_t kBlendOne = 1, kBlendSourceAlpha = 4, kBlendInverseSourceAlpha = 5;
constexpr uint32_t kCullNone = 0;
constexpr uint32_t kTransformWorld = 0, kTransformTexture0 = 3;
constexpr uint32_t kTriangleList = 3;

// Branch-free: a NaN corner leaves the box as it was.
inline float lower(float box, float v) {
    // Any comparison with NaN is false, so the result is box. Swapping the operands to box < v ?
    // box : v would let the NaN through.
    return v < box ? v : box;
}
inline float higher(float box, float v) {
    return v > box ? v : box;
}
void grow(Vec3& lo, Vec3& hi, Vec3 p) {
    lo = {lower(lo.x, p.x), lower(lo.y, p.y), lower(lo.z, p.z)};
    hi = {higher(hi.x, p.x), higher(hi.y, p.y), higher(hi.z, p.z)};
}

// The kind is checked before the cast because a queue entry holds only the base type; null objects
// and other kinds are ignored.
void drawQueuedEmitter(const RenderQueueEntry& entry) {
    if (entry.object && entry.object->kind == zephra::video::RenderingObject::kParticleEmitter)
        static_cast<CParticleEmitter*>(entry.object)->draw();
}

}  // namespace

const Mat4& ParticleGlobalCameraWorld() {
    return GlobalCamera.world;
}

CParticleEmitter::CParticleEmitter() : RenderingObject(kParticleEmitter) {
    // The blended pass reaches emitters through this hook.
    RenderHooks.drawEmitter = &drawQueuedEmitter;
}

CParticleEmitter::~CParticleEmitter() {
    clear();
    freeRecords();
}

// Live entries point into records_, so the live count has to drop to zero along with the array.
// The ring index restarts because the next array may be shorter.
void CParticleEmitter::freeRecords() {
    delete[] records_;
    records_ = nullptr;
    recordCount_ = 0;
    ringIndex_ = 0;
    liveCount_ = 0;
}

// Returns the emitter to an empty state but keeps the records, the position, the file name and the
// active flag. Load and the destructor call freeRecords separately.
void CParticleEmitter::clear() {
    liveCount_ = 0;
    for (uint32_t i = 0; i < controllerCount_; ++i) {
        delete controllers_[i];
        controllers_[i] = nullptr;
    }
    controllerCount_ = 0;
    // This sets maxParticles to 0, which makes update and spawnParticle return early even while
    // records_ is still allocated.
    params_ = EmitterParams{};
    params_.widthScale = 1.0f;
    params_.heightScale = 1.0f;
    spawnTimer_ = 0.0f;
    spawnInterval_ = 0.0f;
    runTime_ = 0.0f;
    if (vertexBuffer_) {
        zephra::video::IDevice* device = zephra::video::CurrentDevice;
        // The buffer is unregistered while the emitter still holds it, so the device is not left
        // with a registration for a buffer that has been released.
        if (device && device->isVertexBufferRegistered(vertexBuffer_)) device->unregisterVertexBuffer(vertexBuffer_);
        vertexBuffer_->release();
        vertexBuffer_ = nullptr;
    }
    // The controllers are already deleted here, so no animator is left with a pointer into this
    // holder.
    delete framesHolder_;
    framesHolder_ = nullptr;
}

const char* CParticleEmitter::getFileName() const {
    return fileName_.c_str();
}

// The active flag is not touched, so an emitter that was active before the call goes on spawning
// from the new file at its next update.
bool CParticleEmitter::Load(const char* name) {
    clear();
    freeRecords();
    file_ = nullptr;
    fileName_.assign("");
    File* file = zephra::filesystem::openFile(name);
    if (!file || !file->open()) return false;
    file_ = file;
    fileName_.assign(file->name().PathFileName());
    uint8_t first = 0;
    // The first byte is only a peek. The file goes back to the start because both loaders read it
    // from the beginning.
    bool ok = file->readExact(&first, 1) && file->seek(0);
    if (ok) ok = first == 0 ? loadBinary(file) : loadXml(file);
    file->close();
    if (!ok) {
        ReportError("CParticleEmitter::Load", name);
        clear();
        return false;
    }
    // live_ has kMaxParticles slots, so this limit keeps spawning inside the array. A file asking
    // for 2000 gets 512.
    if (params_.maxParticles > kMaxParticles) params_.maxParticles = kMaxParticles;
    uint32_t max = params_.maxParticles;
    if (max) {
        // The ring has two records per particle that may be alive. With a maximum of 100 there are
        // 200, so a record comes round again only after 200 further spawns.
        records_ = new (std::nothrow) Particle[2 * max];
        if (!records_) {
            ReportError("CParticleEmitter::Load", name);
            clear();
            return false;
        }
        recordCount_ = 2 * max;
    }
    spawnTimer_ = 0.0f;
    // Spreads max + 1 spawns over one lifetime: 2 seconds and 99 particles give 0.02 seconds. The
    // + 1 also avoids dividing by zero when max is 0.
    spawnInterval_ = params_.maxLifetime / static_cast<float>(max + 1);
    if (max) {
        // Each particle takes six vertices, two triangles without an index buffer, so 100
        // particles need 600 vertices of 24 bytes. If this allocation fails, Load still succeeds
        // and the particles are simulated without being drawn.
        vertexBuffer_ = new (std::nothrow) zephra::video::VertexBuffer(max * 6, sizeof(ParticleVertex), kVertexFormat, true);
        if (vertexBuffer_ && zephra::video::CurrentDevice) zephra::video::CurrentDevice->registerVertexBuffer(vertexBuffer_);
    }
    return true;
}

// The reads follow the file's field order and cannot be rearranged. Success is checked once after
// the last of them, so params_ may already hold partial values when this returns false; Load then
// clears them.
bool CParticleEmitter::loadBinary(File* file) {
    BoundedReader reader(file);
    uint8_t magic[4] = {};
    reader.readBytes(magic, sizeof magic);
    uint32_t count = reader.u8();
    uint32_t frame = reader.u8();
    // Two bytes are read and dropped. Without this the name and the fields after it would be read
    // from the wrong offset.
    reader.u16();
    FixedString<64> holderName;
    reader.readText(holderName, 64);
    EmitterParams& p = params_;
    p.width = reader.f32();
    p.height = reader.f32();
    p.depth = reader.f32();
    p.flags = reader.u32();
    p.maxLifetime = reader.f32();
    p.maxSpeed = reader.f32();
    p.widthScale = reader.f32();
    p.heightScale = reader.f32();
    p.startSpeedFrom = reader.f32();
    p.startSpeedTo = reader.f32();
    p.startRadiusFrom = reader.f32();
    p.startRadiusTo = reader.f32();
    p.startDirAngle = reader.f32();
    p.maxParticles = reader.u32();
    if (!reader.ok() || std::memcmp(magic, kBinaryMagic, sizeof magic) != 0) return false;
    if (!holderName.empty()) setFramesHolder(holderName.c_str(), frame);
    loadControllersBin(reader, count);
    return true;
}

bool CParticleEmitter::loadXml(File* file) {
    const char* shortName = file->name().PathFileName();
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) return false;
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(),
                                                         pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    // A failed parse yields an empty node, so the check below covers both bad XML and a missing
    // emitter element.
    pugi::xml_node emitter = parsed ? document.child("emitter") : pugi::xml_node();
    if (!emitter) {
        ReportError("CParticleEmitter::Load_Xml", shortName);
        return false;
    }
    FixedString<64> holderName(emitter.attribute("framesholder").as_string(""));
    // Keeps the low 16 bits, so 65539 becomes 3. The binary format stores the frame in a single
    // byte.
    uint32_t frame = emitter.attribute("frame").as_uint(0) & 0xFFFFu;
    EmitterParams& p = params_;
    p.width = emitter.attribute("width").as_float(0.0f);
    p.height = emitter.attribute("height").as_float(0.0f);
    p.depth = emitter.attribute("depth").as_float(0.0f);
    p.maxParticles = emitter.attribute("maxparticles").as_uint(0);
    p.maxLifetime = emitter.attribute("maxlifetime").as_float(0.0f);
    p.maxSpeed = emitter.attribute("maxspeed").as_float(0.0f);
    p.startDirAngle = emitter.attribute("startdirangle").as_float(0.0f);
    p.startRadiusFrom = emitter.attribute("startradiusfrom").as_float(0.0f);
    p.startRadiusTo = emitter.attribute("startradiusto").as_float(0.0f);
    p.startSpeedFrom = emitter.attribute("startspeedfrom").as_float(0.0f);
    p.startSpeedTo = emitter.attribute("startspeedto").as_float(0.0f);
    // A file without this attribute gets 0, not the 1.0 that clear has just set; the height scale
    // behaves the same way.
    p.widthScale = emitter.attribute("widthscale").as_float(0.0f);
    p.heightScale = emitter.attribute("heightscale").as_float(0.0f);
    p.flags = emitter.attribute("flags").as_uint(0);
    if (!holderName.empty()) setFramesHolder(holderName.c_str(), frame);
    loadControllersXml(emitter.child("controller"));
    return true;
}

// Takes ownership whatever the outcome: a controller that does not fit is deleted here, so the
// caller must not use it after a false result.
bool CParticleEmitter::appendController(CParticleCtrl* controller) {
    if (controllerCount_ >= kMaxControllers) {
        delete controller;
        return false;
    }
    controllers_[controllerCount_++] = controller;
    return true;
}

// A list that ends early does not fail the load; the controllers read so far stay. An unknown kind
// has to end it because the length of its record is not known, so nothing after it can be located.
// If the third of five is unknown, two remain.
void CParticleEmitter::loadControllersBin(BoundedReader& reader, uint32_t count) {
    for (uint32_t i = 0; i < count && controllerCount_ < kMaxControllers; ++i) {
        uint8_t type = reader.u8();
        if (!reader.ok()) return;
        CParticleCtrl* controller = CParticleCtrl::create(type);
        if (!controller) return;
        if (!controller->loadBin(reader)) {
            // A record cut short by the end of the file is not used.
            delete controller;
            return;
        }
        appendController(controller);
    }
}

// A missing type reads as 0, which is no kind, so that element ends the list and later ones are
// not read. Siblings with other element names are skipped.
void CParticleEmitter::loadControllersXml(const pugi::xml_node& first) {
    for (pugi::xml_node element = first; element && controllerCount_ < kMaxControllers;
         element = element.next_sibling("controller")) {
        CParticleCtrl* controller = CParticleCtrl::create(element.attribute("type").as_uint(0));
        if (!controller) return;
        controller->loadXml(element);
        appendController(controller);
    }
}

void CParticleEmitter::setFramesHolder(const char* name, uint32_t frame) {
    adoptFramesHolder(CFramesHolder::Create(name), frame);
}

// The old holder is deleted first, so the argument must not be the holder already in place. The
// new frame applies to particles spawned from now on; live ones keep the index they have.
void CParticleEmitter::adoptFramesHolder(CFramesHolder* holder, uint32_t frame) {
    delete framesHolder_;
    framesHolder_ = holder;
    params_.frame = frame;
    // Animations found in the old holder went with it.
    for (uint32_t i = 0; i < controllerCount_; ++i)
        if (auto* animator = dynamic_cast<CParticleCtrlAnimator*>(controllers_[i])) animator->forgetAnimation();
}

// Switching off stops only the spawning; live particles go on ageing in update until they expire.
// The owner matrix and position should be set before switching on with pre-warm, since particles
// that are not local take their place from them at spawn.
void CParticleEmitter::setActive(bool on) {
    active_ = on;
    spawnTimer_ = 0.0f;
    runTime_ = 0.0f;
    if (on && (params_.flags & kEmitterPrewarm)) {
        // The steps cover two full lifetimes, so particles have already begun to expire when the
        // pre-warm ends. A lifetime of 2.56 seconds gives steps of 0.02 and 5.12 seconds in total.
        float dt = 2.0f * params_.maxLifetime / static_cast<float>(kPrewarmSteps);
        for (uint32_t i = 0; i < kPrewarmSteps; ++i) update(dt, ParticleGlobalCameraWorld());
    }
}

void CParticleEmitter::spawnParticle() {
    const EmitterParams& p = params_;
    if (!records_ || liveCount_ >= p.maxParticles) return;
    float a = randomFloat();
    float b = randomFloat();
    float c = randomFloat();
    // Centres the box on the origin: with a width of 4, a random 0.75 gives x = 1.
    Vec3 offset{(c - 0.5f) * p.width, (b - 0.5f) * p.height, (a - 0.5f) * p.depth};
    bool local = (p.flags & kEmitterLocal) != 0;
    const Mat4* owner = ownerMatrix();
    Vec3 direction{0.0f, 1.0f, 0.0f};
    // Particles that are not local start along the owner's z axis; without an owner, or when
    // local, they start straight up.
    if (!local && owner) direction = {owner->m[8], owner->m[9], owner->m[10]};
    if (p.startDirAngle != 0.0f) {
        float d = randomFloat();
        float e = randomFloat();
        float f = randomFloat();
        // The axis is random but the angle is fixed, so the tilt varies with how the axis lies to
        // the direction. An angle of zero skips this and its three random draws.
        Mat4 rotation = Mat4RotationAxis({2.0f * f - 1.0f, 2.0f * e - 1.0f, 2.0f * d - 1.0f}, p.startDirAngle);
        direction = Vec3TransformCoord(direction, rotation);
    }
    if (!local) {
        // Only the owner's translation is added, so the spawn box does not turn with the owner.
        if (owner) offset = offset + Vec3{owner->m[12], owner->m[13], owner->m[14]};
        offset = offset + position_;
    }
    Particle* particle = &records_[ringIndex_];
    ringIndex_ = (ringIndex_ + 1) % recordCount_;
    particle->init(this, p.flags, offset, direction);
    live_[liveCount_++] = particle;
    particle->frame = p.frame;
    if (p.flags & kEmitterRandomRotation) particle->rotation = randomFloat() * 2.0f * kPi;
    // The frame count is tested so that randomInt is not asked for a number out of zero.
    if ((p.flags & kEmitterRandomFrame) && framesHolder_ && framesHolder_->frameCount)
        particle->frame = randomInt(framesHolder_->frameCount);
}

// With dt at 0 nothing spawns or ages, but the quads are still rebuilt, which lets them follow a
// moved camera. The negated comparison also turns away a NaN interval.
void CParticleEmitter::update(float dt, const Mat4& cameraWorld) {
    const EmitterParams& p = params_;
    if (p.maxParticles == 0 || !(spawnInterval_ > 0.0f) || !records_) return;
    if (dt > 0.0f && active_) {
        if (p.flags & kEmitterBurst) {
            while (liveCount_ < p.maxParticles) spawnParticle();
            // A burst fills the emitter to its maximum in one step and then switches itself off;
            // setActive(true) fires the next one.
            active_ = false;
        } else {
            spawnTimer_ += dt;
            // Time left over carries into the next step: with an interval of 0.02 and 0.05 on the
            // timer, two particles spawn and 0.01 remains.
            while (spawnTimer_ > spawnInterval_ && liveCount_ < p.maxParticles) {
                spawnParticle();
                spawnTimer_ -= spawnInterval_;
            }
            // Drops the waiting time while the emitter is full; otherwise it would pile up and
            // come out as a clump once particles expire.
            if (liveCount_ >= p.maxParticles) spawnTimer_ = 0.0f;
            if (p.flags & kEmitterLimitedRun) {
                runTime_ += dt;
                if (runTime_ > 2.0f * p.maxLifetime) {
                    spawnTimer_ = 0.0f;
                    runTime_ = 0.0f;
                    active_ = false;
                }
            }
        }
    }
    if (dt > 0.0f) {
        // Runs backwards so that removal can move the last entry into the gap. With five alive and
        // entry 2 expiring, entry 4 takes its place, and it has already been stepped. Going
        // forwards, the moved particle would miss its step.
        for (uint32_t i = liveCount_; i-- > 0;) {
            // The records are reached through the list in no memory order.
            if (i >= kPrefetchAhead) __builtin_prefetch(live_[i - kPrefetchAhead]);
            if (!live_[i]->step(dt)) live_[i] = live_[--liveCount_];
        }
    }
    if (vertexBuffer_) buildVertices(cameraWorld);
}

const ParticleVertex* CParticleEmitter::vertices() const {
    return vertexBuffer_ ? reinterpret_cast<const ParticleVertex*>(vertexBuffer_->data()) : nullptr;
}

void CParticleEmitter::buildVertices(const Mat4& cameraWorld) {
    uint32_t n = liveCount_ < params_.maxParticles ? liveCount_ : params_.maxParticles;
    if (n) vertexBuffer_->touch(0, static_cast<int32_t>(6 * n));
    // Locals throughout: the vertex stores could alias the emitter's own floats, which would
    // make the compiler reload them for every particle.
    Vec3 lo{1e30f, 1e30f, 1e30f};
    // With no live particles the box stays inverted, with its minimum above its maximum, and is
    // stored that way.
    Vec3 hi{-1e30f, -1e30f, -1e30f};
    const CFramesHolder* holder = framesHolder_;
    Particle* const* live = live_;
    float texWidth = 0.0f, texHeight = 0.0f;
    if (framesHolder_ && framesHolder_->texture) {
        texWidth = static_cast<float>(framesHolder_->texture->description().width);
        texHeight = static_cast<float>(framesHolder_->texture->description().height);
    }
    // Guards the divisions below. Without a texture of non-zero size the texture coordinates stay
    // 0.
    bool textured = texWidth > 0.0f && texHeight > 0.0f;
    const Mat4 camera = cameraWorld;
    const Mat4 global = ParticleGlobalCameraWorld();
    ParticleVertex* out = reinterpret_cast<ParticleVertex*>(vertexBuffer_->data());
    for (uint32_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n) __builtin_prefetch(live[i + kPrefetchAhead]);
        const Particle& particle = *live[i];
        Vec3 c[4];
        particle.buildCorners(camera, global, c);
        grow(lo, hi, c[1]);
        grow(lo, hi, c[2]);
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        if (textured) {
            // A frame index the holder lacks shows its last frame.
            const FramesHolderFrame& f = holder->frame(particle.frame);
            // Turns texels into fractions of the texture: x = 64 and width 32 in a texture 256
            // wide give 0.25 and 0.375.
            left = f.x / texWidth;
            top = f.y / texHeight;
            right = (f.x + f.width) / texWidth;
            bottom = (f.y + f.height) / texHeight;
        }
        uint32_t colour = particle.colour;
        // Written from registers: copying back a vertex just stored would stall on it.
        const ParticleVertex v0{c[0].x, c[0].y, c[0].z, colour, left, top};
        const ParticleVertex v1{c[1].x, c[1].y, c[1].z, colour, left, bottom};
        const ParticleVertex v2{c[2].x, c[2].y, c[2].z, colour, right, top};
        const ParticleVertex v3{c[3].x, c[3].y, c[3].z, colour, right, bottom};
        // The triangles are 0, 1, 2 and 2, 1, 3, sharing the diagonal between corners 1 and 2.
        out[0] = v0;
        out[1] = v1;
        out[2] = v2;
        out[3] = v2;
        out[4] = v1;
        out[5] = v3;
        out += 6;
    }
    boundsMin = lo;
    boundsMax = hi;
}

// Draws the vertices as the last update left them. The states set here are not restored, so
// whatever draws next has to set its own.
void CParticleEmitter::draw() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (!device || !vertexBuffer_ || liveCount_ == 0) return;
    device->setVertexBuffer(vertexBuffer_);
    if (!framesHolder_) {
        device->setTexture(0, nullptr);
    } else if (zephra::video::Texture* texture = framesHolder_->texture) {
        // The texture is registered at its first draw, so loading a holder does not need a device.
        if (!device->isTextureRegistered(texture)) device->registerTexture(texture);
        device->setTexture(0, texture);
    }
    device->setTextureStageState(0, tss::kColourOp, kOpModulate);
    device->setTextureStageState(0, tss::kColourArg1, kArgTexture);
    device->setTextureStageState(0, tss::kColourArg2, kArgDiffuse);
    device->setTextureStageState(0, tss::kAlphaOp, kOpModulate);
    device->setTextureStageState(0, tss::kAlphaArg1, kArgTexture);
    device->setTextureStageState(0, tss::kAlphaArg2, kArgDiffuse);
    device->setTextureStageState(1, tss::kColourOp, kOpDisable);
    device->setTextureStageState(1, tss::kAlphaOp, kOpDisable);
    device->setRenderState(rs::kCull, kCullNone);
    device->setRenderState(rs::kAlphaBlend, 1);
    device->setRenderState(rs::kSourceBlend, kBlendSourceAlpha);
    device->setRenderState(rs::kDestBlend, (params_.flags & kEmitterAdditive) ? kBlendOne : kBlendInverseSourceAlpha);
    device->setRenderState(rs::kAlphaTest, 0);
    device->setRenderState(rs::kDepthTest, 1);
    // Depth is tested but not written: nearer geometry hides the particles, while they do not cut
    // each other out.
    device->setRenderState(rs::kDepthWrite, 0);
    device->setRenderState(rs::kLighting, 0);
    // With the world transform reset, the buffer's positions are taken as world coordinates.
    device->resetTransform(kTransformWorld);
    device->resetTransform(kTransformTexture0);
    uint32_t n = liveCount_ < params_.maxParticles ? liveCount_ : params_.maxParticles;
    // Two triangles per particle match the six vertices written for each in buildVertices.
    device->drawPrimitive(kTriangleList, 0, 2 * n);
}
