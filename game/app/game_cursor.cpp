// The game cursor's frame and the misclick penalty that shakes it.
#include <cmath>

#include "engine/app/settings_table.h"
#include "engine/platform/mouse.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_menu.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/menu_system.h"

namespace mouse = zephra::input::mouse;

namespace {

constexpr int32_t kMisclicksForgiven = 8;
constexpr float kPenaltySeconds = 3.0f;
constexpr float kShakeRadiansPerSecond = 16.0f;
constexpr float kShakeRadius = 45.0f;

// The shake is applied as the change from the offset of the frame before, so the player's
// own movement during the shake is kept.
ShakeOffset g_appliedShake;

}  // namespace

void CGameApp::AddMisclickPenalty() {
    if (++GameGlobals::misclickCounter <= kMisclicksForgiven) return;
    GameGlobals::misclickPenaltyTimer = kPenaltySeconds;
    g_appliedShake = GetPenaltyShakeOffset();
    GameGlobals::misclickCounter = 0;
}

void CGameApp::ResetMisclicks() {
    GameGlobals::misclickCounter = 0;
}

ShakeOffset CGameApp::GetPenaltyShakeOffset() {
    float angle = GameGlobals::misclickPenaltyTimer * kShakeRadiansPerSecond;
    return ShakeOffset{static_cast<int32_t>(std::sin(angle) * kShakeRadius),
                       static_cast<int32_t>(std::cos(angle) * kShakeRadius)};
}

void CGameApp::UpdateCursor(float dt) {
    GameGlobals::misclickPenaltyTimer -= dt;
    if (GameGlobals::misclickPenaltyTimer > 0.0f && GameGlobals::state == GameState::InGame) {
        ShakeOffset shake = GetPenaltyShakeOffset();
        POINT position = mouse::getPosition();
        position.x += shake.x - g_appliedShake.x;
        position.y += shake.y - g_appliedShake.y;
        g_appliedShake = shake;
        mouse::setPosition(position);
    }

    nl::Cursor* cursor = GameGlobals::cursor;
    if (!cursor) return;
    int width = 0, height = 0;
    if (GameGlobals::mainWindow) GameGlobals::mainWindow->getClientSize(&width, &height);
    POINT position = mouse::getPosition();
    cursor->visible = position.x >= 0 && position.x < width && position.y >= 0 && position.y < height;
    if (cursor->visible) cursor->setPosition(position);
    cursor->update(dt);
}

void CGameApp::SetGameCursorEnabled(bool flag) {
    if (nl::Cursor* cursor = GameGlobals::cursor) {
        cursor->useSystemCursor = !flag;
        // A kind other than the stored one makes the cursor start the kind's sequence again.
        uint32_t kind = cursor->kind;
        cursor->kind = kind + 1;
        cursor->setKind(kind);
    }
    zephra::app::inifile::set("game_cursor", flag ? "true" : "false");
}
