#include "game/ui/not_yet_built.h"

namespace nl {

InventoryPresenter::InventoryPresenter() : CGuiWindow("inventory.wnd") {
    setVisible(true);
    update(0.0f);
}

void InventoryPresenter::lockInput(bool flag) {
    inputLocked = flag ? 1 : 0;
    if (CCtrl* goals = findControl("btn_goals")) {
        if (flag) goals->flags |= kCtrlDisabled;
        else goals->flags &= static_cast<uint8_t>(~kCtrlDisabled);
    }
}

}  // namespace nl
