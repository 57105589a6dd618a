#pragma once
// The three dream-piece holders at the right end of the panel: pieces fly into them on a
// weaving path, leaving star sparks behind, and a filled holder turns two glows.
#include <cstdint>
#include <memory>

#include "engine/core/fixed_array.h"
#include "game/ui/atlas_sprite.h"

class InventoryItemView;

struct DreamPieceFlight {
    InventoryItemView* view = nullptr;  // owned
    int32_t startX = 0, startY = 0;
    float timeLeft = 1.25f;
    float scale = 1.0f;
    float angle = 0.0f;  // the wave's phase
};

struct StarSpark {
    zephra::video::Sprite* sprite = nullptr;  // owned, over the holder's own atlas copy
    float life = 1.0f;
    float scaleX = 0.0f, scaleY = 0.0f;
    float rotation = 0.0f;
};

struct DreamPieceHolder {
    static constexpr int kMaxFlights = 12;
    static constexpr int kMaxSparks = 512;
    static constexpr float kFlightSeconds = 1.25f;

    DreamPieceHolder() = default;
    DreamPieceHolder(const DreamPieceHolder&) = delete;
    DreamPieceHolder& operator=(const DreamPieceHolder&) = delete;
    ~DreamPieceHolder();

    // Places the holder and builds its glows over copies of the interface atlas.
    void init(int32_t centreX, int32_t centreY, const zephra::video::TextureAtlas* interfaceAtlas);
    // Takes over the view when the flight starts (true); the caller keeps it otherwise.
    bool addFlight(InventoryItemView* view);
    bool addSpark(int32_t px, int32_t py);
    void update(float dt);
    void render();
    // Deletes the flights' views; sparks and the filled flag run on.
    void clearFlights();

    int32_t x = 0, y = 0;
    float angle = 0.0f;
    bool filled = false;
    AtlasSprite glowA, glowB;
    FixedArray<DreamPieceFlight, kMaxFlights> flights;
    FixedArray<StarSpark, kMaxSparks> sparks;
    std::unique_ptr<zephra::video::TextureAtlas> sparkAtlas;  // "particle_star"

private:
    void updateSparks(float dt);
};
