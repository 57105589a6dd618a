#pragma once
// The light sequence: six coloured zones pressed in a fixed order. A lamp blends to the
// colour of the zone expected next; each press plays a short light animation in the
// zone's colour and takes no other press while it runs; a wrong press sends the sequence
// back to its start and shows the wrong sign.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"

namespace nl {

class MiniGame11 : public MiniGame {
public:
    static constexpr int kZones = 6;
    static constexpr float kPressSeconds = 1.0f;
    static constexpr float kWrongSeconds = 1.5f;
    static const uint32_t kZoneColours[kZones];

    MiniGame11();
    ~MiniGame11() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    // False when the scripts switched the scene in answer to the sound event.
    bool pressZone(int zone);
    bool isPressRunning() const { return pressTimer > 0.0f; }

    std::unique_ptr<BoardSprite> background, solvedPicture, lamp;
    uint32_t lampStart = 0, lampTarget = 0;
    float blend = 1.0f;
    std::unique_ptr<BoardSprite> zones[kZones];
    std::unique_ptr<BoardSprite> zoneGlows[kZones];
    uint32_t step = 0;
    std::unique_ptr<BoardSprite> pressGlow, pressColour;
    float pressTimer = 0.0f;
    uint32_t pressedZone = 0;
    std::unique_ptr<BoardSprite> wrongSign;
    float wrongTimer = 0.0f;

private:
    void endPress();
};

}  // namespace nl
