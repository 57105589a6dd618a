/*
 * Flies each added piece from where its view stands to the holder's centre, leaves sparks along
 * the way and turns two glows in opposite directions. update moves the flights, deletes those that
 * have arrived, then ages the sparks; render draws the result. Both do nothing until filled is
 * set, so flights added earlier keep their full time. init comes first, because the sparks draw
 * from the atlas it loads.
 */
#include "game/ui/dream_piece_holder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scalar_math.h"
#include "engine/gui/gui_media.h"
#include "engine/video/sprite.h"
#include "game/ui/inventory_item_view.h"

namespace {

constexpr uint32_t kGlowFrame = 37;
constexpr float kWeaveTurns = 12.566371f;  // two full waves while the piece closes in
constexpr float kWeaveHeight = 35.0f;

}  // namespace

// The body runs before the members are destroyed, so sparkAtlas outlives the sprites that point to
// it.
DreamPieceHolder::~DreamPieceHolder() {
    clearFlights();
    for (StarSpark& s : sparks) delete s.sprite;
    sparks.clear();
}

void DreamPieceHolder::init(int32_t centreX, int32_t centreY, const zephra::video::TextureAtlas* interfaceAtlas) {
    x = centreX;
    y = centreY;
    for (AtlasSprite* glow : {&glowA, &glowB}) {
        glow->reset(interfaceAtlas);
        glow->showFrame(kGlowFrame);
        glow->sprite.pivotX = glow->sprite.width / 2;
        glow->sprite.pivotY = glow->sprite.height / 2;
        glow->sprite.x = x;
        glow->sprite.y = y;
    }
    sparkAtlas.reset(zephra::video::TextureAtlas::load("particle_star"));
}

bool DreamPieceHolder::addFlight(InventoryItemView* view) {
    if (!view || flights.full()) return false;
    DreamPieceFlight flight;
    flight.view = view;
    flight.startX = view->x();
    flight.startY = view->y();
    flight.timeLeft = kFlightSeconds;
    flight.scale = 1.0f;
    // The count is read before the add: the first flight gets phase 0, the second pi / 4, so
    // pieces in flight together weave apart.
    flight.angle = static_cast<float>(flights.count()) * kPi / 4.0f;
    flights.add(flight);
    return true;
}

bool DreamPieceHolder::addSpark(int32_t px, int32_t py) {
    if (sparks.full()) return false;
    StarSpark spark;
    spark.sprite = new zephra::video::Sprite(sparkAtlas.get());
    spark.sprite->width = spark.sprite->height = 32;
    spark.sprite->pivotX = spark.sprite->pivotY = 16;
    spark.sprite->x = px;
    spark.sprite->y = py;
    spark.sprite->scaleX = spark.sprite->scaleY = 0.0f;
    sparks.add(spark);
    return true;
}

void DreamPieceHolder::update(float dt) {
    if (!filled) return;
    for (DreamPieceFlight& f : flights) {
        f.timeLeft -= dt;
        // Runs from 1 to 0; the clamp makes an overshoot such as timeLeft = -0.01 land exactly on
        // the centre. At 0.625 s left it is 0.5: half the way is done and the wave is at most 17.5
        // pixels high.
        const float share = std::max(f.timeLeft / kFlightSeconds, 0.0f);
        f.scale = share;
        const float along = 1.0f - share;
        const float px = static_cast<float>(f.startX) + (static_cast<float>(x) - static_cast<float>(f.startX)) * along;
        const float py = static_cast<float>(f.startY) + (static_cast<float>(y) - static_cast<float>(f.startY)) * along +
                         std::sin(f.angle + share * kWeaveTurns) * share * kWeaveHeight;
        f.view->setPosition(gui::toPixel(px), gui::toPixel(py));
        f.view->updateFlight(dt);
        // Twelve flights at 60 updates a second would want 720 sparks within one spark's life, so
        // the 512 slots can run out; the spark is then left out.
        if (f.timeLeft > 0.0f) addSpark(f.view->x(), f.view->y());
    }
    // Backwards, so a removal leaves the indices still to be visited valid.
    for (int i = flights.count() - 1; i >= 0; --i) {
        if (flights[i].timeLeft > 0.0f) continue;
        delete flights[i].view;
        flights.removeAt(i);
    }
    angle += dt;
    updateSparks(dt);
    glowA.sprite.rotation = angle;
    glowB.sprite.rotation = -angle;
    glowA.sprite.update(dt);
    glowB.sprite.update(dt);
}

void DreamPieceHolder::updateSparks(float dt) {
    for (StarSpark& s : sparks) {
        s.life -= dt;
        // Zero at birth, 1 at half life and zero again at the end; it drives size and opacity
        // alike.
        const float a = std::sin((1.0f - s.life) * kPi);
        s.scaleX = s.scaleY = a;
        s.rotation += kPi * dt;
        s.sprite->scaleX = s.sprite->scaleY = a;
        s.sprite->rotation = s.rotation;
        s.sprite->colour = WhiteWithAlpha(a * 255.0f);
        s.sprite->update(dt);
    }
    for (int i = sparks.count() - 1; i >= 0; --i) {
        if (sparks[i].life > 0.0f) continue;
        delete sparks[i].sprite;
        sparks.removeAt(i);
    }
}

void DreamPieceHolder::render() {
    if (!filled) return;
    for (DreamPieceFlight& f : flights) f.view->drawAt(f.scale, false, false);
    for (StarSpark& s : sparks) s.sprite->draw();
    glowA.sprite.draw();
    glowB.sprite.draw();
}

void DreamPieceHolder::clearFlights() {
    for (DreamPieceFlight& f : flights) delete f.view;
    flights.clear();
}
