#pragma once
// Windows of the game that build above this layer but that the panel opens and the cursor
// looks at. The game sets the source when it makes its in-game menu; without one the menu
// counts as absent.
class CGuiWindow;

namespace nl {

using WindowSource = CGuiWindow* (*)();
void SetGameMenuWindowSource(WindowSource source);
// The in-game menu's window, null while there is none.
CGuiWindow* GameMenuWindow();

}  // namespace nl
