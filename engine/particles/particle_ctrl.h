/*
 * Declares the controllers that change an emitter's particles and the interface through which the
 * emitter drives them. A loader turns a kind number into an object with create, fills it through
 * loadBin or loadXml and hands it to the emitter's list, which owns it. From then on
 * Particle::step calls apply on each controller in the list, for one particle at a time. A
 * controller's fields are therefore settings shared by the emitter's particles, not the state of
 * one of them.
 */
#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"

namespace pugi {
class xml_node;
}
namespace zephra::filesystem {
class BoundedReader;
}

struct Particle;
struct FramesHolderAnimation;

// Controller kinds as stored in emitter files.
enum ParticleCtrlType : uint8_t {
    // The binary loader reads this number as one byte ahead of each record, and the XML loader
    // takes it from the type attribute. Changing a value would make existing files build a
    // different controller.
    kCtrlGravity = 1,
    kCtrlChaotic = 2,
    kCtrlWhirl = 3,
    kCtrlSpeeder = 4,
    kCtrlSizer = 5,
    kCtrlRotator = 6,
    kCtrlColorer = 7,
    kCtrlAlpha = 8,
    kCtrlAnimator = 9,
    kCtrlBouncer = 10,
};

// Changes each live particle of its emitter a little every step. An emitter applies its
// controllers in file order before it moves the particle.
class CParticleCtrl {
public:
    // The kinds inherit this base virtually, so the most derived class constructs it. A class
    // derived from one of the kinds has to pass the kind number itself; otherwise the default
    // applies and type is 0.
    explicit CParticleCtrl(uint8_t kind = 0) : type(kind) {}
    CParticleCtrl(const CParticleCtrl&) = delete;
    CParticleCtrl& operator=(const CParticleCtrl&) = delete;
    // Virtual because the emitter deletes its controllers through base pointers.
    virtual ~CParticleCtrl();

    // The kind's record at the reader's position; false when it is cut short.
    virtual bool loadBin(zephra::filesystem::BoundedReader& reader);
    // The kind's attributes; a missing attribute reads as 0.
    virtual void loadXml(const pugi::xml_node& element);
    // Runs after the particle has aged by dt and passed the lifetime check, and before its
    // movement is worked out from direction and speed. A change to either already counts in the
    // same step, and later controllers see what earlier ones left.
    virtual void apply(Particle& particle, float dt);

    // A new controller of the kind with its defaults; null outside 1..10.
    static CParticleCtrl* create(uint32_t kind);

    uint8_t type;
};

// The virtual base rules out a static_cast from CParticleCtrl down to this class or its siblings;
// the emitter uses dynamic_cast where it needs a particular kind.
class CParticleCtrlGravity : public virtual CParticleCtrl {
public:
    CParticleCtrlGravity() : CParticleCtrl(kCtrlGravity) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float gravity = 1.0f;
};

class CParticleCtrlChaotic : public virtual CParticleCtrl {
public:
    CParticleCtrlChaotic() : CParticleCtrl(kCtrlChaotic) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float force = 1.0f;
};

class CParticleCtrlWhirl : public virtual CParticleCtrl {
public:
    CParticleCtrlWhirl() : CParticleCtrl(kCtrlWhirl) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float radius = 1.0f;
    // Radians per second.
    float period = 1.0f;
};

class CParticleCtrlSpeeder : public virtual CParticleCtrl {
public:
    CParticleCtrlSpeeder() : CParticleCtrl(kCtrlSpeeder) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float birth = 1.0f;
    float death = 1.0f;
};

class CParticleCtrlSizer : public virtual CParticleCtrl {
public:
    CParticleCtrlSizer() : CParticleCtrl(kCtrlSizer) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float birth = 0.0f;
    float peak = 1.0f;
    float death = 0.0f;
    float peakTime = 0.5f;
    bool blink = false;
};

class CParticleCtrlRotator : public virtual CParticleCtrl {
public:
    CParticleCtrlRotator() : CParticleCtrl(kCtrlRotator) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    // Radians per second.
    float period = 1.0f;
};

class CParticleCtrlColorer : public virtual CParticleCtrl {
public:
    CParticleCtrlColorer() : CParticleCtrl(kCtrlColorer) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    // ARGB; the alpha bytes are not used.
    uint32_t birth = 0xFFFFFFFFu;
    uint32_t peak = 0xFFFFFFFFu;
    uint32_t death = 0xFFFFFFFFu;
    float peakTime = 0.5f;
};

class CParticleCtrlAlpha : public virtual CParticleCtrl {
public:
    CParticleCtrlAlpha() : CParticleCtrl(kCtrlAlpha) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    uint32_t birth = 0;
    uint32_t peak = 255;
    uint32_t death = 0;
    float peakTime = 0.5f;
    float peakDuration = 0.5f;
};

class CParticleCtrlAnimator : public virtual CParticleCtrl {
public:
    CParticleCtrlAnimator() : CParticleCtrl(kCtrlAnimator) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    // The animation found belongs to the frames holder it came from; the emitter calls this
    // when it replaces its holder.
    void forgetAnimation() { animation = nullptr; }

    uint32_t fps = 20;
    FixedString<32> name;
    // Not owned. It points into the emitter's frames holder, so it has to be null again before the
    // next apply once that holder is deleted.
    const FramesHolderAnimation* animation = nullptr;
};

class CParticleCtrlBouncer : public virtual CParticleCtrl {
public:
    CParticleCtrlBouncer() : CParticleCtrl(kCtrlBouncer) {}
    bool loadBin(zephra::filesystem::BoundedReader& reader) override;
    void loadXml(const pugi::xml_node& element) override;
    void apply(Particle& particle, float dt) override;

    float altitude = 0.0f;
    float force = 1.0f;
};
