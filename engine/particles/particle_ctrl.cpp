/*
 * Implements the controllers that alter a particle at each step: its direction, position, speed,
 * size, rotation, colour or frame. create makes one by kind, loadBin or loadXml sets its
 * parameters, and apply then changes one particle at a time. Gravity, chaotic and rotator add to
 * the particle's current state, while speeder, sizer, colorer and alpha compute their value anew
 * from lifeFraction. Colorer writes the three low colour bytes and alpha the top one, so both can
 * serve the same particle in either order.
 */
#include "engine/particles/particle_ctrl.h"

#include <cmath>
#include <new>
#include <pugixml.hpp>

#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/particles/frames_holder.h"
#include "engine/particles/particle.h"
#include "engine/particles/particle_emitter.h"

using zephra::filesystem::BoundedReader;

namespace {

// The particle's age as a fraction of its lifetime: 0 <= t < 1 for every stepped particle.
float lifeFraction(const Particle& particle) {
    return particle.age / particle.emitter->params().maxLifetime;
}

// A missing attribute gives 0, which also replaces the value the field had before loading.
float attrFloat(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).as_float(0.0f);
}

uint32_t attrUint(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).as_uint(0);
}

// trunc(value) held to [low, high]; NaN gives low. Keeps the float-to-integer conversion
// defined whatever the file's numbers are.
uint32_t truncClamped(float value, uint32_t low, uint32_t high) {
    // NaN fails every comparison, so the negated test sends it here; value <= low would let it
    // through to the cast.
    if (!(value > static_cast<float>(low))) return low;
    if (value >= static_cast<float>(high)) return high;
    return static_cast<uint32_t>(value);
}

}  // namespace

CParticleCtrl::~CParticleCtrl() = default;
// A controller without an override reads nothing and counts as loaded.
bool CParticleCtrl::loadBin(BoundedReader&) {
    return true;
}
void CParticleCtrl::loadXml(const pugi::xml_node&) {}
void CParticleCtrl::apply(Particle&, float) {}

// The caller owns the result and must check it: null means an unknown kind or a failed allocation.
CParticleCtrl* CParticleCtrl::create(uint32_t kind) {
    switch (kind) {
        case kCtrlGravity: return new (std::nothrow) CParticleCtrlGravity;
        case kCtrlChaotic: return new (std::nothrow) CParticleCtrlChaotic;
        case kCtrlWhirl: return new (std::nothrow) CParticleCtrlWhirl;
        case kCtrlSpeeder: return new (std::nothrow) CParticleCtrlSpeeder;
        case kCtrlSizer: return new (std::nothrow) CParticleCtrlSizer;
        case kCtrlRotator: return new (std::nothrow) CParticleCtrlRotator;
        case kCtrlColorer: return new (std::nothrow) CParticleCtrlColorer;
        case kCtrlAlpha: return new (std::nothrow) CParticleCtrlAlpha;
        case kCtrlAnimator: return new (std::nothrow) CParticleCtrlAnimator;
        case kCtrlBouncer: return new (std::nothrow) CParticleCtrlBouncer;
        default: return nullptr;
    }
}

// Gravity: pulls the direction down; the movement is direction x speed, so faster
// particles feel it sooner.
bool CParticleCtrlGravity::loadBin(BoundedReader& reader) {
    return reader.read(gravity);
}
void CParticleCtrlGravity::loadXml(const pugi::xml_node& element) {
    gravity = attrFloat(element, "gravity");
}
void CParticleCtrlGravity::apply(Particle& particle, float dt) {
    particle.direction.y -= gravity * dt;
}

bool CParticleCtrlChaotic::loadBin(BoundedReader& reader) {
    return reader.read(force);
}
void CParticleCtrlChaotic::loadXml(const pugi::xml_node& element) {
    force = attrFloat(element, "force");
}
void CParticleCtrlChaotic::apply(Particle& particle, float dt) {
    float k = force * dt;
    // The first draw goes to z and the last to x, so reordering them changes the movement for a
    // given random sequence. A draw of 0.5 gives no push; 0.75 with k = 2 adds 0.5.
    float a = randomFloat();
    float b = randomFloat();
    float c = randomFloat();
    particle.direction.x += (c - 0.5f) * k;
    particle.direction.y += (b - 0.5f) * k;
    particle.direction.z += (a - 0.5f) * k;
}

bool CParticleCtrlWhirl::loadBin(BoundedReader& reader) {
    return reader.read(radius) && reader.read(period);
}
void CParticleCtrlWhirl::loadXml(const pugi::xml_node& element) {
    radius = attrFloat(element, "radius");
    period = attrFloat(element, "period");
}
// Circles the spawn point in the xz plane: the current angle is advanced by period * dt, then the
// particle is put at exactly radius from the centre. Other horizontal movement therefore affects
// only the angle, and y is left alone.
void CParticleCtrlWhirl::apply(Particle& particle, float dt) {
    float dx = particle.position.x - particle.startPosition.x;
    float dz = particle.position.z - particle.startPosition.z;
    // At the centre there is no angle to go on from, so the particle starts along +x. The 0.1 sets
    // only the direction, as the distance is replaced by radius below.
    if (dx == 0.0f && dz == 0.0f) dx = 0.1f;
    float angle = Atan2(dz, dx) + period * dt;
    float s, c;
    SinCos(angle, &s, &c);
    particle.position.x = particle.startPosition.x + radius * c;
    particle.position.z = particle.startPosition.z + radius * s;
}

bool CParticleCtrlSpeeder::loadBin(BoundedReader& reader) {
    return reader.read(birth) && reader.read(death);
}
void CParticleCtrlSpeeder::loadXml(const pugi::xml_node& element) {
    birth = attrFloat(element, "birth");
    death = attrFloat(element, "death");
}
void CParticleCtrlSpeeder::apply(Particle& particle, float) {
    float t = lifeFraction(particle);
    // With birth 1, death 3 and t = 0.25 the speed is 1.5 times the start speed.
    particle.speed = particle.startSpeed * ((1.0f - t) * birth + t * death);
}

bool CParticleCtrlSizer::loadBin(BoundedReader& reader) {
    uint8_t flag = 0;
    bool ok = reader.read(birth) && reader.read(peak) && reader.read(death) && reader.read(peakTime) &&
              reader.read(flag);
    // flag starts at 0, so a failed read leaves blink off.
    blink = flag != 0;
    return ok;
}
void CParticleCtrlSizer::loadXml(const pugi::xml_node& element) {
    birth = attrFloat(element, "birth");
    peak = attrFloat(element, "peak");
    death = attrFloat(element, "death");
    peakTime = attrFloat(element, "peaktime");
    blink = element.attribute("blink").as_bool(false);
}
void CParticleCtrlSizer::apply(Particle& particle, float) {
    float t = lifeFraction(particle);
    float p = peakTime;
    bool beforePeak = t < p;
    // f is the distance from the peak: 1 at birth, 0 at the peak, towards 1 at death. With p =
    // 0.25, t = 0.1 gives 0.6 and t = 0.625 gives 0.5. The strict test above avoids a zero
    // divisor, as p = 0 takes the right side and p = 1 the left while t < 1.
    float f = beforePeak ? (p - t) / p : (t - p) / (1.0f - p);
    if (blink) {
        // Blinking narrows the peak to a short flash: f = 0.1 becomes about 0.16, and from about
        // 0.25 on f is held at 1, which is wholly the birth or death size.
        float g = f > 0.75f ? 1.0f : 4.0f * f;
        f = 1.01f * g * g;
        if (f > 1.0f) f = 1.0f;
    }
    float other = beforePeak ? birth : death;
    particle.radius = particle.startRadius * (f * other + (1.0f - f) * peak);
}

bool CParticleCtrlRotator::loadBin(BoundedReader& reader) {
    return reader.read(period);
}
void CParticleCtrlRotator::loadXml(const pugi::xml_node& element) {
    period = attrFloat(element, "period");
}
void CParticleCtrlRotator::apply(Particle& particle, float dt) {
    particle.rotation += period * dt;
}

bool CParticleCtrlColorer::loadBin(BoundedReader& reader) {
    return reader.read(birth) && reader.read(peak) && reader.read(death) && reader.read(peakTime);
}
void CParticleCtrlColorer::loadXml(const pugi::xml_node& element) {
    birth = attrUint(element, "birth");
    peak = attrUint(element, "peak");
    death = attrUint(element, "death");
    peakTime = attrFloat(element, "peaktime");
}
void CParticleCtrlColorer::apply(Particle& particle, float) {
    float t = lifeFraction(particle);
    float p = peakTime;
    bool beforePeak = t < p;
    // w = 256 is all the other colour, w = 0 all the peak colour.
    uint32_t w = truncClamped(beforePeak ? 256.0f * (p - t) / p : 256.0f * (t - p) / (1.0f - p), 0, 256);
    uint32_t other = beforePeak ? birth : death;
    // The alpha byte is carried over, since the loop fills only the lower three.
    uint32_t colour = particle.colour & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t pc = (peak >> shift) & 0xFFu;
        uint32_t oc = (other >> shift) & 0xFFu;
        // The weights add up to 256, which the shift divides out: w = 64, peak 200 and other 100
        // give (192 * 200 + 64 * 100) >> 8 = 175.
        uint32_t c = ((256 - w) * pc + w * oc) >> 8;
        if (c > 255) c = 255;
        colour |= c << shift;
    }
    particle.colour = colour;
}

bool CParticleCtrlAlpha::loadBin(BoundedReader& reader) {
    return reader.read(birth) && reader.read(peak) && reader.read(death) && reader.read(peakTime) &&
           reader.read(peakDuration);
}
void CParticleCtrlAlpha::loadXml(const pugi::xml_node& element) {
    birth = attrUint(element, "birth");
    peak = attrUint(element, "peak");
    death = attrUint(element, "death");
    peakTime = attrFloat(element, "peaktime");
    peakDuration = attrFloat(element, "peakduration");
}
void CParticleCtrlAlpha::apply(Particle& particle, float) {
    float t = lifeFraction(particle);
    // The peak is held from a to b: time 0.5 and duration 0.2 give 0.4 to 0.6. Rising from 0 to
    // 200, t = 0.1 then gives 50. If a is 0 or less the rise is never entered, and if b is 1 or
    // more the fall is not, so neither divides by zero.
    float a = peakTime - peakDuration * 0.5f;
    float b = peakTime + peakDuration * 0.5f;
    // Differences are signed, so a fade towards a smaller alpha goes down.
    float from = static_cast<float>(birth), top = static_cast<float>(peak), to = static_cast<float>(death);
    float alpha;
    if (t < a)
        alpha = from + (top - from) * t / a;
    else if (t <= b)
        alpha = top;
    else
        alpha = top + (to - top) * (t - b) / (1.0f - b);
    // Limits from the file may exceed one byte: 300 is held at 255, where the shift alone would
    // leave 44.
    uint32_t value = truncClamped(alpha, 0, 255);
    particle.colour = (particle.colour & 0x00FFFFFFu) | (value << 24);
}

bool CParticleCtrlAnimator::loadBin(BoundedReader& reader) {
    bool ok = reader.read(fps);
    if (!reader.readText(name, 32)) name.assign("");
    return ok && reader.ok();
}
void CParticleCtrlAnimator::loadXml(const pugi::xml_node& element) {
    fps = attrUint(element, "fps");
    name.assign(element.attribute("name").as_string(""));
}
void CParticleCtrlAnimator::apply(Particle& particle, float) {
    const CFramesHolder* holder = particle.emitter->framesHolder();
    if (!holder) return;
    // The lookup is done once and its pointer kept for later particles. It points into the holder,
    // so that holder's tables must stay in place while this controller runs.
    if (!animation && !name.empty()) {
        animation = holder->findAnimation(name.c_str());
        // Not there: stop asking.
        if (!animation) name.assign("");
    }
    if (!animation || animation->count == 0) return;
    // trunc(fps x age) mod n, computed without an integer that could overflow.
    double ticks = static_cast<double>(fps) * particle.age;
    if (!(ticks > 0.0) || !std::isfinite(ticks)) ticks = 0.0;
    double index = std::floor(std::fmod(ticks, static_cast<double>(animation->count)));
    uint32_t i = static_cast<uint32_t>(index);
    if (i >= animation->count) i = animation->count - 1;
    // The entry may lie beyond the frame table; it is stored unchanged.
    particle.frame = animation->frames[i];
}

bool CParticleCtrlBouncer::loadBin(BoundedReader& reader) {
    return reader.read(altitude) && reader.read(force);
}
void CParticleCtrlBouncer::loadXml(const pugi::xml_node& element) {
    altitude = attrFloat(element, "altitude");
    force = attrFloat(element, "force");
}
// Only a falling particle below the altitude is turned, so one already rising is not flipped back
// down while still below it.
void CParticleCtrlBouncer::apply(Particle& particle, float) {
    if (particle.direction.y < 0.0f && altitude > particle.position.y) {
        particle.direction.y = -particle.direction.y;
        // force scales the whole direction, sideways movement included, and its sign is dropped so
        // the bounce stays upward: (2, -4, 0) with force 0.5 becomes (1, 2, 0).
        particle.direction = particle.direction * std::fabs(force);
    }
}
