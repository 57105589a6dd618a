#pragma once
// Steps the game application's files share; none of it is reached from outside game/app.
#include <cstdint>

namespace zephra::video {
struct Sprite;
}

namespace gameapp {

// Loading screens by their place in `GameGlobals::loadingScreens`.
enum LoadingScreen : int { kLoadingScreenDefault = 0, kLoadingScreenCutScene = 1, kLoadingScreenScene = 2 };

// Hides a loading screen still showing, makes this one current, shows it, updates it
// once and puts it on screen in every back buffer before a load blocks the frame.
void showLoadingScreen(int index);
// What every scene switch does first: the animated cursor, no delayed call left, every
// sound stopped and released.
void leaveCurrentScene();
// Unloads the current scene when there is one, counting a new scene generation; the
// current-scene member itself is left to the caller.
void unloadCurrentScene();

// Interface sounds: once, full volume, no pan, from the start.
void playInterfaceSound(const char* name);

void updateMainMenu(float dt);

void updateLogos(float dt);
void renderLogos();
// Deletes every logo sprite and its atlas; harmless when there are none.
void releaseLogos();
// The sprite of the logo at that place; null for an empty place or once the logos are gone.
const zephra::video::Sprite* logoSprite(int index);

}  // namespace gameapp
