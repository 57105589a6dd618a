/*
 * Describes five story scenes as constant tables and loads them through one shared sequence. A
 * constructor first adds the scene's views and mini-games; load() later runs the script, the
 * actors and the item table, then the common load and the view files. Tables and constructors meet
 * by name: a view file is read into the view that was constructed with the same name.
 */
#include "content/story/story_scenes.h"

#include "content/story/effect_locations.h"
#include "content/story/emitter_locations.h"
#include "content/story/story_mini_games.h"
#include "game/world/close_up.h"
#include "game/world/location.h"

namespace nl {

namespace {

// One file can serve several actors as long as each gets a name of its own: three spirits share
// "spirit_loc04.act". Location04 finds "spirit_04_03" and "spirit_04_03_glow" by these names in
// each frame, so renaming them here would stop their pulse.
constexpr ActorRow kScene02Actors[] = {
    {"spirit_loc04.act", "spirit_04_02", nullptr},       {"spirit_stand_loc04.act", "spirit_04_02_glow", nullptr},
    {"spirit_loc04.act", "spirit_04_03", nullptr},       {"spirit_walk_loc04.act", "spirit_04_03_glow", nullptr},
    {"spirit_loc04.act", "spirit_04_01", nullptr},       {"spirit_sit_loc04.act", "spirit_04_01_glow", nullptr},
    {"tapes_loc04.act", "tapes_loc04_left", nullptr},    {"tapes_loc04.act", "tapes_loc04_right", nullptr},
    {"viktor_loc05.act", "viktor_05", "victor"},         {"spirit_loc05.act", "spirit_05_01", nullptr},
    {"spirit_loc05.act", "spirit_05_02", nullptr},       {"guide_loc05.act", "guide_05", nullptr},
    {"display_loc06.act", "display_06", nullptr},
};
constexpr const char* kScene02Views[] = {"loc04",        "loc05",         "loc06",          "loc04_closeup",
                                         "loc05_closeup", "loc06_closeup", "loc06_closeup_2"};
// Constant data at namespace scope lives as long as the program, which the spans inside it and the
// reference held by the scene both rely on.
constexpr StorySceneFiles kScene02{"scene02.lua", kScene02Actors, "scene2_inv_items", kScene02Views};

constexpr ActorRow kScene03Actors[] = {
    {"guide_loc07.act", "guide_07", nullptr},
    {"guide_loc08.act", "guide_08", nullptr},
    {"spirit_of_deer.act", "spirit_of_deer", nullptr},
};
constexpr const char* kScene03Views[] = {"loc07",         "loc08",         "loc09",
                                         "loc08_closeup", "loc09_closeup", "loc09_closeup_2"};
constexpr StorySceneFiles kScene03{"scene03.lua", kScene03Actors, "scene3_inv_items", kScene03Views};

constexpr ActorRow kScene04Actors[] = {
    {"guide_loc10.act", "guide_10", nullptr},
    {"guide_loc11.act", "guide_11", nullptr},
    {"eric_loc11.act", "eric_11", nullptr},
    {"loc11_carousel.act", "carousel_11", nullptr},
    {"loc11_carousel_broken.act", "carousel_broken_11", nullptr},
    {"loc11_kacheli.act", "kacheli_11", nullptr},
};
// "loc12" is left out because Location12 reads "loc12.xml" itself in onLoad(); listing it would
// read the file into the view a second time.
constexpr const char* kScene04Views[] = {"loc10", "loc11", "loc12_closeup"};
constexpr StorySceneFiles kScene04{"scene04.lua", kScene04Actors, "scene4_inv_items", kScene04Views};

constexpr ActorRow kScene05Actors[] = {
    {"fish_loc13.act", "fish_13", nullptr},           {"baloon_loc13_01.act", "baloon_13_01", nullptr},
    {"baloon_loc13_02.act", "baloon_13_02", nullptr}, {"baloon_loc13_03.act", "baloon_13_03", nullptr},
    {"kolpak_loc13.act", "kolpak_13", nullptr},       {"vetka_01_loc_15.act", "vetka_05_01", nullptr},
    {"vetka_02_loc_15.act", "vetka_05_02", nullptr},  {"kacheli_loc_15.act", "kacheli_15", nullptr},
};
constexpr const char* kScene05Views[] = {"loc13", "loc14", "loc14_closeup", "loc15"};
constexpr StorySceneFiles kScene05{"scene05.lua", kScene05Actors, "scene5_inv_items", kScene05Views};

constexpr ActorRow kScene06Actors[] = {
    {"guide_loc16.act", "guide_16", "guide"},
    {"predmety_letaut_loc16.act", "predmety_16", nullptr},
    {"chasticy_letaut_loc_16.act", "chasticy_16", nullptr},
};
constexpr const char* kScene06Views[] = {"loc16"};
// The last scene shows the items of the one before it.
constexpr StorySceneFiles kScene06{"scene06.lua", kScene06Actors, "scene5_inv_items", kScene06Views};

}  // namespace

// Being separate from loadViews(), it leaves room for other work between the two: Scene01 builds
// its tutorial window there.
void StoryScene::loadOwnData() {
    RunSceneScript(files_.script);
    LoadSceneActors(*this, files_.actors);
    LoadSceneItemTable(files_.itemTable);
}

void StoryScene::loadViews() {
    loadCommon();
    // The constructor has already added the views, so they can be found by name here.
    LoadViewFiles(*this, files_.viewFiles);
}

void StoryScene::load() {
    loadOwnData();
    loadViews();
}

// The names given here must match the view table above; a view that is not listed there gets no
// file from LoadViewFiles().
Scene02::Scene02() : StoryScene("scene02", kScene02) {
    addLocation(new Location04(this));
    addLocation(new Location("loc05", this));
    addLocation(new Location("loc06", this));
    addLocation(new CloseUP("loc04_closeup", this));
    addLocation(new CloseUPMini("loc05_closeup", this));
    addLocation(new CloseUP("loc06_closeup", this));
    addLocation(new CloseUPMini("loc06_closeup_2", this));
    addMiniGame(NewMiniGame03());
    addMiniGame(NewMiniGame04());
    addMiniGame(NewMiniGame15());
}

Scene03::Scene03() : StoryScene("scene03", kScene03) {
    // Takes the name "loc07" from its own constructor; the plain views have theirs spelled out
    // here.
    addLocation(new Location07(this));
    addLocation(new Location("loc08", this));
    addLocation(new Location("loc09", this));
    addLocation(new CloseUPMini("loc08_closeup", this));
    addLocation(new CloseUP("loc09_closeup", this));
    addLocation(new CloseUPMini("loc09_closeup_2", this));
    addMiniGame(NewMiniGame05());
    addMiniGame(NewMiniGame06());
}

Scene04::Scene04() : StoryScene("scene04", kScene04) {
    addLocation(new Location10(this));
    addLocation(new Location("loc11", this));
    addLocation(new Location12(this));
    addLocation(new CloseUP("loc12_closeup", this));
    addMiniGame(NewMiniGame07());
    addMiniGame(NewMiniGame08());
    addMiniGame(NewMiniGame09());
}

Scene05::Scene05() : StoryScene("scene05", kScene05) {
    addLocation(new Location("loc13", this));
    addLocation(new Location("loc14", this));
    addLocation(new CloseUP("loc14_closeup", this));
    addLocation(new Location("loc15", this));
    addMiniGame(NewMiniGame10());
    addMiniGame(NewMiniGame11());
    addMiniGame(NewMiniGame12());
}

Scene06::Scene06() : StoryScene("scene06", kScene06) {
    // A plain Location named "loc16" would read the same file but show no growing medallion.
    addLocation(new Location16(this));
    addMiniGame(NewMiniGame13());
}

}  // namespace nl
