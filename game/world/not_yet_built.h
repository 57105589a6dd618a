#pragma once
// Stand-ins for the scene base and the twelve story scenes until their own work lands: the
// interface the game frame calls, with the least behaviour that lets the frame run. Each
// goes when the real class comes; nothing outside the game application should grow on them.
#include <cstdint>

#include "engine/core/fixed_string.h"

namespace nl {

class Location;

class Scene {
public:
    explicit Scene(const char* sceneName);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene();

    virtual void load() {}
    // May run again, or before any load.
    virtual void unload() {}
    // Raises "%s_init", then "%s_start" with the location name when one was given.
    virtual void start(const char* locationName);
    virtual void render() {}
    virtual void update(float) {}

    void renderDreamCatcher() {}
    // The open close-up, else the current location.
    Location* currentView() const { return currentCloseUp ? currentCloseUp : currentLocation; }
    void closeCloseUp() { currentCloseUp = nullptr; }
    void setInputLock(bool flag) { inputLock = flag ? 1 : 0; }
    bool isBusy() const { return inputLock != 0; }

    Location* currentLocation = nullptr;
    Location* currentCloseUp = nullptr;
    uint8_t inputLock = 0;
    FixedString<32> name;
};

// The story scenes, in the order the game keeps them.
class Scene00 final : public Scene { public: Scene00() : Scene("scene00") {} };
class Scene01 final : public Scene { public: Scene01() : Scene("scene01") {} };
class CutScene02 final : public Scene { public: CutScene02() : Scene("cutscene02") {} };
class Scene02 final : public Scene { public: Scene02() : Scene("scene02") {} };
class CutScene03 final : public Scene { public: CutScene03() : Scene("cutscene03") {} };
class Scene03 final : public Scene { public: Scene03() : Scene("scene03") {} };
class CutScene04 final : public Scene { public: CutScene04() : Scene("cutscene04") {} };
class Scene04 final : public Scene { public: Scene04() : Scene("scene04") {} };
class CutScene05 final : public Scene { public: CutScene05() : Scene("cutscene05") {} };
class Scene05 final : public Scene { public: Scene05() : Scene("scene05") {} };
class Scene06 final : public Scene { public: Scene06() : Scene("scene06") {} };
class CutScene06 final : public Scene { public: CutScene06() : Scene("cutscene06") {} };

}  // namespace nl
