#pragma once
// The paint: five pots and nineteen regions, each region with a target colour. A left
// click on a pot takes its colour, on a region paints it (a 0.5 s blend), a right click
// puts the colour back. A region is finished once it shows its target colour fully, alpha
// included, and then takes no more paint; solved when all nineteen are finished.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "port/win32/windows.h"

namespace nl {

class MiniGame12 : public MiniGame {
public:
    static constexpr int kPots = 5;
    static constexpr int kRegions = 19;
    static constexpr float kPaintSeconds = 0.5f;

    struct Pot {
        uint32_t colour, frame;
        int32_t x, y;
        uint32_t highlightFrame;
        int32_t highlightX, highlightY;
    };
    struct Region {
        uint32_t frame;
        int32_t x, y;
        uint32_t target;
    };
    static const Pot kPotTable[kPots];
    static const Region kRegionTable[kRegions];

    MiniGame12();
    ~MiniGame12() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    // False when the scripts switched the scene in answer to the sound event.
    bool takeColour(int pot);
    bool dropColour();
    bool isRegionFinished(int region) const;
    int finishedRegions() const;

    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<BoardSprite> pots[kPots];
    std::unique_ptr<BoardSprite> highlights[kPots];
    std::unique_ptr<BoardSprite> regions[kRegions];
    std::unique_ptr<BoardSprite> overlays[kRegions];
    std::unique_ptr<BoardSprite> heldColour;
    int32_t heldPot = -1;
    std::unique_ptr<BoardSprite> progressBar;
    float progressShown = 0.0f;
    int32_t paintRegion = -1;
    float paintTimer = 0.0f;
    uint32_t paintStart = 0, paintEnd = 0;

private:
    bool updatePots(POINT cursor, float dt);
    bool updateRegions(POINT cursor, float dt);
};

}  // namespace nl
