#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/core/vector_math.h"
#include "engine/particles/frames_holder.h"
#include "engine/particles/particle.h"
#include "engine/particles/particle_ctrl.h"
#include "engine/scene3d/camera.h"
#include "engine/video/render_pass.h"

namespace pugi {
class xml_node;
}
namespace zephra::filesystem {
class BoundedReader;
class File;
}  // namespace zephra::filesystem
namespace zephra::video {
class VertexBuffer;
}

// One vertex of the emitter's buffer (engine vertex format 0x29).
struct ParticleVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 24, "the vertex format's stride");

// The parameters an emitter file sets.
struct EmitterParams {
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    uint32_t flags = 0;
    float maxLifetime = 0.0f;
    float maxSpeed = 0.0f;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float startSpeedFrom = 0.0f;
    float startSpeedTo = 0.0f;
    float startRadiusFrom = 0.0f;
    float startRadiusTo = 0.0f;
    float startDirAngle = 0.0f;
    uint32_t maxParticles = 0;
    uint32_t frame = 0;
};

// Spawns particles inside a box, moves them, lets its controllers change them and builds
// one camera-facing quad per particle into a dynamic vertex buffer. Nothing is allocated
// after Load.
class CParticleEmitter : public zephra::video::RenderingObject {
public:
    static constexpr uint32_t kMaxParticles = 512;
    static constexpr uint32_t kMaxControllers = 16;
    static constexpr uint32_t kVertexFormat = 0x29;

    CParticleEmitter();
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;
    ~CParticleEmitter() override;
    virtual void reserved() {}
    virtual void loadControllersBin(zephra::filesystem::BoundedReader& reader, uint32_t count);
    virtual void loadControllersXml(const pugi::xml_node& first);

    // Loads an emitter file (binary or XML) found through the providers; any previous
    // content is cleared first. False without a report when there is no such file.
    bool Load(const char* name);
    void setActive(bool on);
    // Spawns, steps and rebuilds the vertices; the camera gives the orientation the quads
    // face.
    void update(float dt, const Camera& camera) { update(dt, camera.world); }
    // The same with the camera's world matrix (rows right, up, forward, position).
    void update(float dt, const Mat4& cameraWorld);
    void spawnParticle();
    void draw();
    void setPosition(Vec3 position) { position_ = position; }
    void setFramesHolder(const char* name, uint32_t frame);
    // Takes ownership of holder (may be null) as setFramesHolder does.
    void adoptFramesHolder(CFramesHolder* holder, uint32_t frame);
    void clear();
    // The emitter file's name after its last '/'; "" before a load.
    const char* getFileName() const;

    // The transform the emitter is mounted on (rows x, y, z axes, translation), kept in
    // the base's owner pointer; not owned.
    const Mat4* ownerMatrix() const { return static_cast<const Mat4*>(owner); }
    void setOwnerMatrix(const Mat4* matrix) { owner = const_cast<Mat4*>(matrix); }

    const EmitterParams& params() const { return params_; }
    bool active() const { return active_; }
    float spawnTimer() const { return spawnTimer_; }
    float spawnInterval() const { return spawnInterval_; }
    float runTime() const { return runTime_; }
    Vec3 position() const { return position_; }
    uint32_t liveCount() const { return liveCount_; }
    Particle* liveParticle(uint32_t index) const { return index < liveCount_ ? live_[index] : nullptr; }
    uint32_t controllerCount() const { return controllerCount_; }
    CParticleCtrl* controller(uint32_t index) const { return index < controllerCount_ ? controllers_[index] : nullptr; }
    CParticleCtrl* const* controllers() const { return controllers_; }
    CFramesHolder* framesHolder() const { return framesHolder_; }
    zephra::video::VertexBuffer* vertexBuffer() const { return vertexBuffer_; }
    const ParticleVertex* vertices() const;

private:
    bool loadBinary(zephra::filesystem::File* file);
    bool loadXml(zephra::filesystem::File* file);
    bool appendController(CParticleCtrl* controller);
    void buildVertices(const Mat4& cameraWorld);
    void freeRecords();

    EmitterParams params_;
    float spawnTimer_ = 0.0f;
    float spawnInterval_ = 0.0f;
    float runTime_ = 0.0f;
    bool active_ = false;
    zephra::filesystem::File* file_ = nullptr;
    // The file's name after its last '/', kept so the name outlives the provider's file.
    FixedString<260> fileName_;
    Particle* records_ = nullptr;
    uint32_t recordCount_ = 0;
    uint32_t ringIndex_ = 0;
    Particle* live_[kMaxParticles] = {};
    uint32_t liveCount_ = 0;
    Vec3 position_;
    CParticleCtrl* controllers_[kMaxControllers] = {};
    uint32_t controllerCount_ = 0;
    CFramesHolder* framesHolder_ = nullptr;
    zephra::video::VertexBuffer* vertexBuffer_ = nullptr;
};

// The global camera's world matrix, which upright quads and the pre-warm face.
const Mat4& ParticleGlobalCameraWorld();

// Inline: the update steps every live particle of every frame.
inline bool Particle::step(float dt) {
    const EmitterParams& p = emitter->params();
    age += dt;
    if (age >= p.maxLifetime) return false;
    CParticleCtrl* const* controllers = emitter->controllers();
    uint32_t n = emitter->controllerCount();
    for (uint32_t i = 0; i < n; ++i) controllers[i]->apply(*this, dt);
    Vec3 movement = direction * (speed * dt);
    float length = FastSqrt(Vec3Dot(movement, movement));
    float most = p.maxSpeed * dt;
    if (length > most) movement = movement * (most / length);
    position = position + movement;
    return true;
}
