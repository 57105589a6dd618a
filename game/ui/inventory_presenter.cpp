/*
 * Mirrors the inventory model as a row of item views and runs the panel around it: tooltip, scroll
 * buttons, hint meter, dream-piece holders and goal cards. In an update, synchronise first matches
 * the entries to the model's slots, then layoutRow removes, sizes and places them and takes
 * clicks, and the window's own controls follow. An entry's presence drives its width and scale as
 * it arrives, is hovered and leaves. A landing item raises a script event that can switch the
 * scene and delete the entries, so code after a flight step checks the scene generation first. The
 * panel owns its views, while the cursor merely points at one.
 */
#include "game/ui/inventory_presenter.h"

#include <cmath>
#include <cstring>

#include "engine/gui/gui_media.h"
#include "engine/gui/image_ctrl.h"
#include "engine/platform/mouse.h"
#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_windows.h"
#include "game/ui/inventory_item_view.h"

namespace mouse = zephra::input::mouse;

namespace {

constexpr int32_t kPanelX = 112, kPanelY = 687;
constexpr uint32_t kPanelFrame = 36;
constexpr uint32_t kMeterEmptyFrame = 11;
constexpr int32_t kRowOriginX = 149, kRowOriginY = 82;
// A row narrower than this many pixels is centred on kRowCentre; from this width on it scrolls.
constexpr int32_t kFitsBelow = 761;
constexpr int32_t kRowCentre = 547;
constexpr float kScrollSpeed = 140.0f;
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr int32_t kHolderX[3] = {925, 965, 1004};
constexpr int32_t kHolderY = 707;
// Presses inside this circle (the squared radius) around the panel's left ornament are
// taken by the panel, so they count as no miss.
constexpr int32_t kPressCircleX = 56, kPressCircleY = 690, kPressCircleSquared = 1500;

void moveToward(float& presence, float target, float rate, float dt) {
    const float d = target - presence;
    const float step = d >= 0.0f ? rate * dt : -rate * dt;
    if (std::fabs(step) >= std::fabs(d)) presence = target;
    else presence += step;
}

int32_t slotShare(float presence) {
    int32_t w = gui::toPixel(presence * static_cast<float>(nl::InventoryPresenter::kSlotWidth));
    return w < 0 ? 0 : w > nl::InventoryPresenter::kSlotWidth ? nl::InventoryPresenter::kSlotWidth : w;
}

void setFlag(CCtrl* control, uint8_t flag, bool on) {
    if (!control) return;
    if (on) control->flags |= flag;
    else control->flags &= static_cast<uint8_t>(~flag);
}

// The same colour goes to every state, so a fade looks alike whether the button is idle, hovered,
// pressed or disabled.
void setButtonColours(CImageBtnCtrl* button, uint32_t colour) {
    if (!button) return;
    button->setColour(colour);
    button->hoverColour = button->pressedColour = button->disabledColour = colour;
}

void playButtonSound() {
    CSoundManager* sounds = GameGlobals::soundManager;
    CSound* sound = sounds ? sounds->GetSound("button.ogg") : nullptr;
    if (!sound) return;
    SoundPlayParams request;
    request.streamed = sound->streamed;
    sound->PlaySoundA(request);
}

InventorySlot* slotOfItem(CInventory* model, int32_t item) {
    if (!model) return nullptr;
    for (InventorySlot& slot : model->slots)
        if (slot.item == item) return &slot;
    return nullptr;
}

// The cursor holds a plain pointer to the view, so this must run before the view is deleted.
void dropFromCursor(const InventoryItemView* view) {
    nl::Cursor* cursor = GameGlobals::cursor;
    if (cursor && view && cursor->heldItem == view) cursor->heldItem = nullptr;
}

}  // namespace

// The game cursor's sprite position wins while that cursor exists; the platform's mouse position
// is the fallback.
void PanelCursorPosition(int32_t* x, int32_t* y) {
    if (const nl::Cursor* cursor = GameGlobals::cursor) {
        *x = cursor->sprite.x;
        *y = cursor->sprite.y;
        return;
    }
    const POINT p = mouse::getPosition();
    *x = static_cast<int32_t>(p.x);
    *y = static_cast<int32_t>(p.y);
}

namespace nl {

InventoryPresenter::InventoryPresenter() : CGuiWindow("inventory.wnd") {
    inventory = GameGlobals::inventory;
    if (inventory) inventory->addRef();
    setVisible(true);
    CGuiWindow::update(0.0f);
    // The scroll buttons start invisible and deaf to input; updateScrollButtons brings them in
    // once the row scrolls.
    for (const char* name : {"btn_scroll_left", "btn_scroll_right"}) {
        CImageBtnCtrl* button = imageButton(name);
        setFlag(findControl(name), kCtrlInputTransparent, true);
        setButtonColours(button, kTransparentWhite);
    }

    std::unique_ptr<zephra::video::TextureAtlas> interface(zephra::video::TextureAtlas::load("nl_interface"));
    int32_t meterX = 0, meterY = 0;
    // Control positions are fractions of the screen, so 0.5 across becomes pixel 512. Without the
    // button the meter stays at 0, 0.
    if (CCtrl* hint = findControl("btn_hint")) {
        const Vec2 p = hint->getAbsolutePosition();
        meterX = gui::toPixel(p.x * 1024.0f);
        meterY = gui::toPixel(p.y * 768.0f);
    }
    for (AtlasSprite* s : {&hintMeter.first, &hintMeter.second}) {
        s->reset(interface.get());
        s->showFrame(kMeterEmptyFrame);
        s->sprite.x = meterX;
        s->sprite.y = meterY;
    }
    panelSprite.reset(interface.get());
    panelSprite.showFrame(kPanelFrame);
    panelSprite.sprite.x = kPanelX;
    panelSprite.sprite.y = kPanelY;
    tooltip.init(interface.get());
    for (int i = 0; i < 3; ++i) dreamHolders[i].init(kHolderX[i], kHolderY, interface.get());
}

InventoryPresenter::~InventoryPresenter() {
    // The views go first, since their sprites were set up with the item atlas that the next line
    // deletes.
    clear();
    setItemAtlas(nullptr);
    if (inventory) inventory->release();
}

// Null both for a missing control and for one of another type, so callers check the result.
CImageBtnCtrl* InventoryPresenter::imageButton(const char* name) const {
    return dynamic_cast<CImageBtnCtrl*>(findControl(name));
}

const PresenterItemRow* InventoryPresenter::itemRow(int32_t item) const {
    if (item < 0 || static_cast<size_t>(item) >= itemRows.size()) return nullptr;
    return &itemRows[static_cast<size_t>(item)];
}

// Views read their frames when they are built or refreshed, so those already in the row keep the
// old frames until their next refreshFrames.
void InventoryPresenter::loadItemTable(const char* tableName) {
    itemRows = LoadPresenterItemTable(tableName);
}

// Takes ownership of the atlas. Passing the current one again must do nothing, or it would be
// deleted and then kept. Views built on the old atlas have to be gone by now, which is why
// releaseSceneData clears first.
void InventoryPresenter::setItemAtlas(zephra::video::TextureAtlas* atlas) {
    if (atlas == itemAtlas) return;
    delete itemAtlas;
    itemAtlas = atlas;
}

// Entries that are already sliding out are found too, because stale is not looked at.
InventoryItemView* InventoryPresenter::findSlotView(int32_t item) const {
    for (const PanelItemEntry& e : entries)
        if (e.view && e.view->item == item) return e.view;
    return nullptr;
}

bool InventoryPresenter::isItemArriving() const {
    for (const PanelItemEntry& e : entries)
        if (e.view && e.view->isFlying()) return true;
    return false;
}

void InventoryPresenter::landFlights() {
    const uint32_t generation = GameGlobals::sceneGeneration;
    for (int i = 0; i < entries.count(); ++i) {
        InventoryItemView* view = entries[i].view;
        if (!view || !view->isFlying()) continue;
        // A flight lasts one second: this step takes any of them to its end.
        view->updateFlight(1.0f);
        dirty = true;
        // After a scene switch the entries may be gone, so the walk ends without reading them
        // again.
        if (GameGlobals::sceneGeneration != generation) return;
    }
}

// Only the goals button changes at once. The hint button follows in the next synchronise, and
// layoutRow stops hover and clicks while the flag is set.
void InventoryPresenter::lockInput(bool flag) {
    inputLocked = flag;
    setFlag(findControl("btn_goals"), kCtrlDisabled, flag);
}

// Leaves the entry in the list with a null view; the caller then removes it or clears the list.
void InventoryPresenter::deleteEntryView(int index) {
    PanelItemEntry& e = entries[index];
    dropFromCursor(e.view);
    delete e.view;
    e.view = nullptr;
}

void InventoryPresenter::clear() {
    for (int i = 0; i < entries.count(); ++i) deleteEntryView(i);
    entries.clear();
    for (DreamPieceHolder& h : dreamHolders) h.clearFlights();
    clearGoals();
}

void InventoryPresenter::releaseSceneData() {
    clear();
    setItemAtlas(nullptr);
    itemRows.clear();
}

// Stale entries count with their shrinking share, so the centred row closes up gradually.
int32_t InventoryPresenter::rowWidth() const {
    int32_t width = 0;
    for (const PanelItemEntry& e : entries) width += slotShare(e.presence);
    return width;
}

bool InventoryPresenter::cursorInPanel(int32_t cx, int32_t cy) const {
    return panelSprite.sprite.hitTest(static_cast<float>(cx), static_cast<float>(cy));
}

// Does not ask whether the buttons are showing; callers test scrolling first.
bool InventoryPresenter::cursorOverScrollButtons(int32_t cx, int32_t cy) const {
    const Vec2 p{static_cast<float>(cx) / 1024.0f, static_cast<float>(cy) / 768.0f};
    for (const char* name : {"btn_scroll_left", "btn_scroll_right"}) {
        const CCtrl* c = findControl(name);
        if (c && c->hitTest(p)) return true;
    }
    return false;
}

bool InventoryPresenter::overAControl() const {
    for (uint32_t i = 0; i < count; ++i)
        if (controls[i]->hot) return true;
    return false;
}

bool InventoryPresenter::update(float dt) {
    // Must come first: the tooltip and the layout rely on the stale marks and counts it sets.
    synchronise();
    updateTooltip(dt);
    // False means the scene was switched during the walk, so the rest of this frame is skipped.
    if (!layoutRow(dt)) return false;
    updateScrollButtons(dt);
    updateGoals(dt);
    hintMeter.first.sprite.update(dt);
    hintMeter.second.sprite.update(dt);
    Cursor* cursor = GameGlobals::cursor;
    if (cursor && cursor->heldItem && mouse::hasEvent(kMouseRightUp)) {
        cursor->heldItem = nullptr;
        mouse::consumeEvent(kMouseRightUp);
    }
    panelSprite.sprite.update(dt);
    for (DreamPieceHolder& h : dreamHolders) h.update(dt);
    const bool fired = CGuiWindow::update(dt);
    if (mouse::hasEvent(kMouseLeftDown)) {
        int32_t cx, cy;
        PanelCursorPosition(&cx, &cy);
        const int32_t dx = cx - kPressCircleX, dy = cy - kPressCircleY;
        // The circle's radius is about 38.7 pixels. A press at (80, 710) gives 576 + 400 = 976 and
        // is inside, while (96, 690) gives 1600 and is not. Only this branch resets the misclick
        // counter.
        if (dx * dx + dy * dy < kPressCircleSquared) {
            mouse::consumeEvent(kMouseLeftDown);
            GameGlobals::misclickCounter = 0;
        } else if (cursorInPanel(cx, cy) || overAControl()) {
            // The panel acts on the release; its press must not go on to the location, where
            // it would count as a click on the scene and drop the item just picked up.
            mouse::consumeEvent(kMouseLeftDown);
        }
    }
    return fired;
}

void InventoryPresenter::synchronise() {
    // Every entry counts as gone until a slot claims it below. Without a model none is claimed and
    // the whole row slides out.
    for (PanelItemEntry& e : entries) e.stale = true;
    CInventory* model = inventory;
    if (model) {
        float delay = 0.0f;
        for (const InventorySlot& slot : model->slots) {
            PanelItemEntry* found = nullptr;
            for (PanelItemEntry& e : entries)
                if (e.view && e.view->item == slot.item) {
                    found = &e;
                    break;
                }
            if (!found) {
                // The slot stays without a view for now and is tried again each frame, as entries
                // that finish sliding out make room.
                if (entries.full()) continue;
                PanelItemEntry entry;
                entry.view = new InventoryItemView(this, itemAtlas, slot.item);
                // Several new items come in one after another: they start at 0, -0.3 and -0.6, and
                // at a growth of 2 per second each appears 0.15 seconds after the one before.
                entry.presence = delay;
                entries.add(entry);
                found = &entries[entries.count() - 1];
                delay -= 0.3f;
            }
            found->stale = false;
            InventoryItemView* view = found->view;
            // The item in flight is not counted until it lands. A slot with count 2 and needed 3
            // reads 1/5 during the flight and 2/5 afterwards.
            const int32_t shown = view->isFlying() ? slot.count - 1 : slot.count;
            const int32_t total = slot.count + slot.needed;
            if (shown != view->count || total != view->total) {
                view->count = shown;
                view->total = total;
                view->refreshLabels();
                view->refreshFrames();
            }
        }
    }
    const float timer = model ? model->hintTimer : 0.0f;
    setFlag(findControl("btn_hint"), kCtrlDisabled, timer < 1.0f || inputLocked);

    // The meter has eight steps, and the second sprite shows the next step with the fraction as
    // its alpha. A timer of 0.55 gives 4.4: frames 15 and 16, the second at alpha 102. At 1 both
    // show frame 19 and the second is transparent.
    const float c = 8.0f * timer;
    const float n = std::floor(c);
    auto meterFrame = [](float step) {
        const float k = step < 0.0f ? 0.0f : step > 8.0f ? 8.0f : step;
        return kMeterEmptyFrame + static_cast<uint32_t>(k);
    };
    hintMeter.first.showFrame(meterFrame(n));
    hintMeter.second.showFrame(meterFrame(n + 1.0f));
    hintMeter.second.sprite.colour = WhiteWithAlpha((c - n) * 255.0f);

    // An item that has left the model is taken off the cursor at once, not only when its view has
    // finished sliding out.
    if (Cursor* cursor = GameGlobals::cursor)
        for (const PanelItemEntry& e : entries)
            if (e.stale && cursor->heldItem == e.view) cursor->heldItem = nullptr;
    const uint32_t pieces = model ? model->dreamPieces : 0;
    // Holders fill from the first: two pieces fill holders 0 and 1.
    for (uint32_t i = 0; i < 3; ++i) dreamHolders[i].filled = pieces >= i + 1;
}

void InventoryPresenter::updateTooltip(float dt) {
    int32_t cx, cy;
    PanelCursorPosition(&cx, &cy);
    const char16_t* text = nullptr;
    if (cursorInPanel(cx, cy)) {
        for (const PanelItemEntry& e : entries) {
            if (e.stale || !e.view || !e.view->icon.sprite.hitTest(static_cast<float>(cx), static_cast<float>(cy)))
                continue;
            const InventorySlot* slot = slotOfItem(inventory, e.view->item);
            const int32_t item = e.view->item;
            if (slot && item >= 0 && static_cast<size_t>(item) < inventory->itemRows.size()) {
                const InventoryItemRow& row = inventory->itemRows[static_cast<size_t>(item)];
                // A wanted item with count 0 shows the singular name as well. The name comes from
                // the model's table and the icon from the panel's copy, both under the same row
                // index.
                text = slot->count < 2 ? row.text : row.pluralText;
            }
            break;
        }
        // The scroll buttons lie over the row, so an item beneath them shows no name.
        if (scrolling && cursorOverScrollButtons(cx, cy)) text = nullptr;
    }
    tooltip.setText(text);
    // Without a text the tooltip keeps its last position.
    if (text) tooltip.setPosition(cx + 32, cy - 40);
    tooltip.update(dt);
}

bool InventoryPresenter::layoutRow(float dt) {
    // The row's and the labels' offsets are added to the anchor, so it is held in their reach.
    int32_t x0 = kRowOriginX, y0 = kRowOriginY;
    if (const CCtrl* bottom = findControl("bottom")) {
        const Vec2 p = bottom->getAbsolutePosition();
        x0 += gui::toPlacePixel(p.x * 1024.0f);
        y0 += gui::toPlacePixel(p.y * 768.0f);
    }
    int32_t cx, cy;
    PanelCursorPosition(&cx, &cy);
    const bool clickCandidate =
        mouse::hasEvent(kMouseLeftUp) && cursorInPanel(cx, cy) && !(scrolling && cursorOverScrollButtons(cx, cy));

    // Walks backwards because removeAt moves later entries down, which leaves the indices still to
    // come untouched. Entries go before the width is measured.
    for (int i = entries.count() - 1; i >= 0; --i) {
        if (!entries[i].stale || entries[i].presence > 0.0f) continue;
        deleteEntryView(i);
        entries.removeAt(i);
    }

    const int32_t width = rowWidth();
    int32_t x, y = y0;
    if (width < kFitsBelow) {
        scrolling = false;
        scrollOffset = 0;
        x = kRowCentre - width / 2;
    } else {
        // Scrolling begins near the middle of the row: a width of 900 starts at 54 and may move
        // between -35 and 144. The width is at least 761 here, so the upper limit is at least 5
        // and the two limits cannot cross.
        if (!scrolling) scrollOffset = (width - 791) / 2;
        if (scrollOffset < -35) scrollOffset = -35;
        if (scrollOffset > width - 756) scrollOffset = width - 756;
        x = x0 - scrollOffset;
        scrolling = true;
    }

    Cursor* cursor = GameGlobals::cursor;
    const uint32_t generation = GameGlobals::sceneGeneration;
    for (int i = 0; i < entries.count(); ++i) {
        PanelItemEntry& e = entries[i];
        InventoryItemView* view = e.view;
        if (e.stale) {
            // A full entry is gone after a third of a second; the next layoutRow deletes it once
            // presence is no longer above 0.
            e.presence -= 3.0f * dt;
        } else if (inputLocked) {
            moveToward(e.presence, 1.0f, 2.0f, dt);
        } else {
            zephra::video::Sprite& icon = view->icon.sprite;
            icon.scaleX = icon.scaleY = 1.0f;
            // Tests the place given in the previous frame, since setPosition runs further down.
            if (icon.hitTest(static_cast<float>(cx), static_cast<float>(cy))) {
                moveToward(e.presence, 1.1f, 1.5f, dt);
                const InventorySlot* slot = slotOfItem(inventory, view->item);
                // An item that is only wanted has count 0 and cannot be picked up. The event is
                // asked for again because an entry earlier in this walk may have consumed the
                // release.
                if (clickCandidate && slot && slot->count > 0 && mouse::hasEvent(kMouseLeftUp)) {
                    mouse::consumeEvent(kMouseLeftUp);
                    // A click on the item already held puts it back.
                    if (cursor) cursor->heldItem = cursor->heldItem == view ? nullptr : view;
                    GameGlobals::misclickCounter = 0;
                }
            } else {
                moveToward(e.presence, 1.0f, 2.0f, dt);
            }
        }
        view->setPosition(x, y);
        // Must be read before the step, because a landing changes the answer and may delete the
        // view.
        const bool wasFlying = view->isFlying();
        view->updateFlight(dt);
        if (wasFlying) {
            // The landing raised "%s_objectFind"; an answer that switched the scene has
            // deleted the entries under this walk.
            if (GameGlobals::sceneGeneration != generation) {
                dirty = true;
                return false;
            }
            if (!view->isFlying()) dirty = true;
        }
        x += slotShare(e.presence);
    }
    return true;
}

void InventoryPresenter::updateScrollButtons(float dt) {
    CImageBtnCtrl* left = imageButton("btn_scroll_left");
    CImageBtnCtrl* right = imageButton("btn_scroll_right");
    setFlag(findControl("btn_scroll_left"), kCtrlInputTransparent, !scrolling);
    setFlag(findControl("btn_scroll_right"), kCtrlInputTransparent, !scrolling);
    // The left button's colour itself stores the progress of the fade, and the right button copies
    // it. A full fade takes half a second.
    float alpha = left ? static_cast<float>(left->colour >> 24) / 255.0f : 0.0f;
    alpha += scrolling ? 2.0f * dt : -2.0f * dt;
    alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    const uint32_t colour = WhiteWithAlpha(alpha * 255.0f);
    setButtonColours(left, colour);
    setButtonColours(right, colour);
    if (!scrolling || !mouse::isLeftHeld()) return;
    // The offset may run past its limits here; the next layoutRow brings it back into range.
    if (left && left->getState() == CImageBtnCtrl::kPressed) scrollOffset += gui::toPixel(dt * -kScrollSpeed);
    if (right && right->getState() == CImageBtnCtrl::kPressed) scrollOffset += gui::toPixel(dt * kScrollSpeed);
}

void InventoryPresenter::render() {
    // Cards lie behind the panel, icons on it, and the window's controls over the icons.
    for (GoalCard* card : goals)
        if (card->isShown()) gui::drawText(card->text);
    panelSprite.sprite.draw();
    for (const PanelItemEntry& e : entries) {
        if (e.presence <= 0.0f) continue;
        // While the entry grows, shrinks or is hovered, presence is also the drawing scale; within
        // 0.02 of 1 the icon is drawn at its own size.
        if (std::fabs(e.presence - 1.0f) > 0.02f) e.view->drawAt(e.presence, true, true);
        else e.view->draw(true, true);
    }
    CGuiWindow::render();
    // A separate pass after the controls keeps flying icons above every slot and button.
    for (const PanelItemEntry& e : entries)
        if (e.presence > 0.0f && e.view->isFlying()) e.view->flyingIcon.sprite.draw();
    // The next step is drawn first, so the current step lies over it.
    hintMeter.second.sprite.draw();
    hintMeter.first.sprite.draw();
    for (DreamPieceHolder& h : dreamHolders) h.render();
    tooltip.render();
}

void InventoryPresenter::onButton(const char* controlName) {
    if (!controlName) return;
    if (std::strcmp(controlName, "btn_goals") == 0) {
        showGoalsAgain();
        playButtonSound();
    } else if (std::strcmp(controlName, "btn_menu") == 0) {
        if (CGuiWindow* menu = GameMenuWindow()) menu->setVisible(true);
        playButtonSound();
    } else if (std::strcmp(controlName, "btn_hint") == 0) {
        CScriptSystem::Call("onHelpClick", nullptr, 0);
    }
}

// ---- Goal cards ---------------------------------------------------------------------------

bool InventoryPresenter::addGoal(const char* key) {
    // A key that already has a card is not looked for, so adding it again makes a second card.
    if (!key || goals.full()) return false;
    GoalCard* card = new GoalCard(key);
    goals.add(card);
    layoutGoals();
    card->showTimer = GoalCard::kShowSeconds;
    card->step(0.0f);
    dirty = true;
    return true;
}

bool InventoryPresenter::removeGoal(const char* key) {
    if (!key) return false;
    for (int i = 0; i < goals.count(); ++i) {
        // Removes the oldest card with this key; the remaining ones close the gap.
        if (std::strcmp(goals[i]->key.c_str(), key) != 0) continue;
        delete goals[i];
        goals.removeAt(i);
        layoutGoals();
        dirty = true;
        return true;
    }
    return false;
}

GoalCard* InventoryPresenter::goalAt(int index) const {
    return index >= 0 && index < goals.count() ? goals[index] : nullptr;
}

void InventoryPresenter::clearGoals() {
    for (GoalCard* card : goals) delete card;
    goals.clear();
}

// The newest card stands at the top and older ones below it: with an older card 30 high and a
// newer one 20 high, the newer starts at 135 and the older at 155.
void InventoryPresenter::layoutGoals() {
    float top = 135.0f;
    for (int i = goals.count() - 1; i >= 0; --i) {
        goals[i]->setTop(top);
        top += goals[i]->textHeight();
    }
}

void InventoryPresenter::showGoalsAgain() {
    int k = 0;
    for (int i = goals.count() - 1; i >= 0; --i, ++k) {
        // Each older card gets 0.15 seconds more than the one above it, so their timers run out
        // one after another from the top.
        goals[i]->showTimer = GoalCard::kShowSeconds + 0.15f * static_cast<float>(k);
        goals[i]->step(0.0f);
    }
}

void InventoryPresenter::updateGoals(float dt) {
    for (GoalCard* card : goals) card->step(dt);
}

// ---- Dream pieces -------------------------------------------------------------------------

void InventoryPresenter::addDreamPiece(const char* itemName) {
    CInventory* model = inventory;
    // The piece must already be counted and its item in a slot before this call. The zero test
    // also keeps the unsigned subtraction below from wrapping, and the slot test ensures that
    // findItem finds a row.
    if (!model || model->dreamPieces == 0 || !itemName || !model->findSlot(itemName)) return;
    // The newest piece belongs to the last filled holder: with 2 pieces that is holder 1.
    const uint32_t holder = model->dreamPieces - 1;
    if (holder >= 3) return;
    DreamPieceHolder& target = dreamHolders[holder];
    const int32_t item = static_cast<int32_t>(model->findItem(itemName));
    InventoryItemView* view = new InventoryItemView(this, itemAtlas, item);
    // The view starts where the item lies in the row, or at the holder when the item has no view
    // there yet.
    if (const InventoryItemView* slotView = findSlotView(item)) view->setPosition(slotView->x(), slotView->y());
    else view->setPosition(target.x, target.y);
    // A holder that can take no more flights keeps nothing of the piece.
    if (!target.addFlight(view)) delete view;
}

}  // namespace nl
