#pragma once
// Views with smoke, sand or rain: each reads its own location file on load, mounts its
// emitters on fixed transforms and runs them ten seconds ahead, so the effect is already
// in full flow when the view is first seen.
#include "engine/core/vector_math.h"
#include "game/world/close_up.h"
#include "game/world/location.h"

namespace nl {

// The rotation of the Euler angles (radians) with the position in its translation row.
Mat4 EmitterTransform(Vec3 angles, Vec3 position);

class Location01 : public Location {
public:
    explicit Location01(Scene* owner);
    void onLoad() override;

    Mat4 transforms[4];
};

class Location01_CloseUP : public CloseUP {
public:
    explicit Location01_CloseUP(Scene* owner);
    void onLoad() override;

    Mat4 transform;
};

class Location02 : public Location {
public:
    explicit Location02(Scene* owner);
    void onLoad() override;

    Mat4 transform;
};

class Location12 : public Location {
public:
    explicit Location12(Scene* owner);
    void onLoad() override;

    Mat4 transform;
};

}  // namespace nl
