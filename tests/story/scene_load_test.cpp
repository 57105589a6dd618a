// What each story scene and cut-scene asks of the data when it loads, and in which order;
// the views and mini-games each one is made of; the actors it builds by name and alias.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/story/cut_scenes.h"
#include "content/story/story_scenes.h"
#include "content/story/tutorial_scenes.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/story/story_test_support.h"

namespace {

using storytest::StoryTest;

// One row for each scene. make builds a fresh instance that the caller owns, so no state passes
// from one test to the next. The strings are lists parted by single spaces, in the exact form that
// joined, viewNames and gameNames produce, so a row is checked with one comparison that covers
// content, order and repeats.
struct SceneCase {
    std::function<nl::Scene*()> make;
    const char* name;
    // The order in which the views stand in the scene, which need not be the order in which they
    // load: scene04 lists loc12 third, yet loc12.xml is the first of its view files to be asked
    // for.
    const char* views;
    const char* miniGames;
    // Every open in order, with repeats kept: a file opened twice stands here twice.
    // SceneActorsTest also picks the .act names out of this list to know which actor files to
    // serve, so a new actor file in a row is picked up there without further change.
    const char* requests;
};

// clang-format off
const SceneCase kScenes[] = {
    {[] { return new nl::Scene00; }, "scene00", "loc00 cutscene_tunnel", "minigame14",
         "scene00.lua viktor_loc00.act dreamtunell_out.act scene0_inv_items.csv "
         "scene0_inv_items.csv scene0_inv_items.dat minigame14.dat dream_catcher_small.act "
         "loc00.xml cutscene_tunnel.xml nl_tutorial.wnd nl_interface.dat"},
    {[] { return new nl::Scene01; }, "scene01", "loc01 loc02 loc03 loc01_closeup loc02_closeup loc03_closeup", "minigame01 minigame02",
         "scene01.lua guide_loc01.act guide_loc03.act bat_loc03.act arrow_loc02_01.act "
         "arrow_loc02_02.act arrow_loc02_03.act arrow_loc02_04.act arrow_loc02_05.act "
         "arrow_loc02_06.act arrow_loc02_07.act scene1_inv_items.csv scene1_inv_items.csv "
         "scene1_inv_items.dat tutorial.wnd loc01.xml loc01_smoke.emt loc01_smoke.emt "
         "loc01_smoke2.emt loc01_cofe_smoke.emt loc02.xml loc02_smoke.emt loc02_sands.emt "
         "loc01_closeup.xml loc01_cofe_smoke.emt minigame01.wnd minigame01.dat "
         "dodecahedron.act dodecahedron_glow.act dodecahedron_glow.act "
         "dodecahedron_glow.act dodecahedron_glow.act dodecahedron_glow.act "
         "dodecahedron_glow.act dodecahedron_glow.act dodecahedron_glow.act "
         "dodecahedron_glow.act dodecahedron_glow.act dodecahedron_glow.act "
         "dodecahedron_glow.act minigame02.wnd dream_catcher_small.act loc03.xml "
         "loc02_closeup.xml loc03_closeup.xml"},
    {[] { return new nl::Scene02; }, "scene02", "loc04 loc05 loc06 loc04_closeup loc05_closeup loc06_closeup loc06_closeup_2", "minigame03 minigame04 minigame15",
         "scene02.lua spirit_loc04.act spirit_stand_loc04.act spirit_loc04.act "
         "spirit_walk_loc04.act spirit_loc04.act spirit_sit_loc04.act tapes_loc04.act "
         "tapes_loc04.act viktor_loc05.act spirit_loc05.act spirit_loc05.act "
         "guide_loc05.act display_loc06.act scene2_inv_items.csv scene2_inv_items.csv "
         "scene2_inv_items.dat minigame03.dat minigame04.dat minigame15.dat "
         "dream_catcher_small.act loc04.xml loc05.xml loc06.xml loc04_closeup.xml "
         "loc05_closeup.xml loc06_closeup.xml loc06_closeup_2.xml"},
    {[] { return new nl::Scene03; }, "scene03", "loc07 loc08 loc09 loc08_closeup loc09_closeup loc09_closeup_2", "minigame05 minigame06",
         "scene03.lua guide_loc07.act guide_loc08.act spirit_of_deer.act "
         "scene3_inv_items.csv scene3_inv_items.csv scene3_inv_items.dat minigame05.wnd "
         "minigame05.dat minigame06.dat dream_catcher_small.act loc07.xml loc08.xml "
         "loc09.xml loc08_closeup.xml loc09_closeup.xml loc09_closeup_2.xml"},
    {[] { return new nl::Scene04; }, "scene04", "loc10 loc11 loc12 loc12_closeup", "minigame07 minigame08 minigame09",
         "scene04.lua guide_loc10.act guide_loc11.act eric_loc11.act loc11_carousel.act "
         "loc11_carousel_broken.act loc11_kacheli.act scene4_inv_items.csv "
         "scene4_inv_items.csv scene4_inv_items.dat loc12.xml loc12_rain.emt "
         "minigame07.dat minigame08.dat minigame09.dat dream_catcher_small.act loc10.xml "
         "loc11.xml loc12_closeup.xml"},
    {[] { return new nl::Scene05; }, "scene05", "loc13 loc14 loc14_closeup loc15", "minigame10 minigame11 minigame12",
         "scene05.lua fish_loc13.act baloon_loc13_01.act baloon_loc13_02.act "
         "baloon_loc13_03.act kolpak_loc13.act vetka_01_loc_15.act vetka_02_loc_15.act "
         "kacheli_loc_15.act scene5_inv_items.csv scene5_inv_items.csv "
         "scene5_inv_items.dat minigame10.dat minigame11.dat minigame12.dat "
         "dream_catcher_small.act loc13.xml loc14.xml loc14_closeup.xml loc15.xml"},
    {[] { return new nl::Scene06; }, "scene06", "loc16", "minigame13",
         "scene06.lua guide_loc16.act predmety_letaut_loc16.act chasticy_letaut_loc_16.act "
         "scene5_inv_items.csv scene5_inv_items.csv scene5_inv_items.dat minigame13.wnd "
         "minigame13.dat loc16_amulet.act dream_catcher_small.act loc16.xml"},
    {[] { return new nl::CutScene02; }, "cutscene02", "cutscene2 cutscene_tunnel", "",
         "cutscene02.lua maya_cut.act viktor_cut.act dreamtunell.act dreamtunell_out.act "
         "cut_scene.wnd avatars.dat cut_scene.wnd avatars.dat dream_catcher_small.act "
         "cutscene2.xml cutscene_tunnel.xml"},
    {[] { return new nl::CutScene03; }, "cutscene03", "cutscene3 cutscene_tunnel", "",
         "cutscene03.lua maya_cut.act viktor_cut.act dreamtunell.act dreamtunell_out.act "
         "cut_scene.wnd avatars.dat cut_scene.wnd avatars.dat dream_catcher_small.act "
         "cutscene3.xml cutscene_tunnel.xml"},
    {[] { return new nl::CutScene04; }, "cutscene04", "cutscene4 cutscene4_2 cutscene_tunnel", "",
         "cutscene04.lua maya_cut.act viktor_cut.act maya_cut4.act eric_cut4.act "
         "amulet_cut_scene.act dreamtunell.act dreamtunell_out.act cut_scene.wnd "
         "avatars.dat cut_scene.wnd avatars.dat cut_scene.wnd avatars.dat "
         "dream_catcher_small.act cutscene4.xml cutscene4_2.xml cutscene_tunnel.xml"},
    {[] { return new nl::CutScene05; }, "cutscene05", "cutscene5 cutscene5_2 cutscene_tunnel", "",
         "cutscene05.lua maya_cut.act viktor_cut.act maya_cut4.act eric_cut4.act "
         "dreamtunell.act dreamtunell_out.act cut_scene.wnd avatars.dat cut_scene.wnd "
         "avatars.dat cut_scene.wnd avatars.dat dream_catcher_small.act cutscene5.xml "
         "cutscene5_2.xml cutscene_tunnel.xml"},
    {[] { return new nl::CutScene06; }, "cutscene06", "cutscene6 cutscene_tunnel", "",
         "cutscene06.lua maya_cut.act viktor_cut.act talisman_cut.act dreamtunell.act "
         "dreamtunell_out.act cut_scene.wnd avatars.dat cut_scene.wnd avatars.dat "
         "dream_catcher_small.act cutscene6.xml cutscene_tunnel.xml"},
};
// clang-format on

std::string joined(const std::vector<std::string>& list) {
    // The space goes in front of each entry once out holds something, so there is none at either
    // end, and an empty list gives an empty string.
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
    return out;
}

std::string viewNames(const nl::Scene& scene) {
    std::string out;
    for (nl::Location* view : scene.locations) out += (out.empty() ? "" : " ") + std::string(view->getName());
    return out;
}

// A scene without mini-games gives an empty string, which is what the cut-scene rows hold in
// miniGames.
std::string gameNames(const nl::Scene& scene) {
    std::string out;
    for (nl::MiniGame* game : scene.miniGames) out += (out.empty() ? "" : " ") + std::string(game->name.c_str());
    return out;
}

// Adds no files of its own. The log notes a name before it looks for the file, so a request counts
// even when nothing answers it. The lists therefore hold what the scenes ask for by themselves,
// not what the contents of an actor or view file would lead to.
class SceneLoadTest : public StoryTest {};

TEST_F(SceneLoadTest, EachSceneIsMadeOfItsViewsAndGamesAndAsksForItsFilesInOrder) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nl::Scene> scene(c.make());
        EXPECT_STREQ(scene->name.c_str(), c.name);
        EXPECT_EQ(viewNames(*scene), c.views);
        EXPECT_EQ(gameNames(*scene), c.miniGames);
        // Checked before load, as are the names above: the views, the games and the link from a
        // view back to its scene are all in place once the constructor has run.
        for (nl::Location* view : scene->locations) EXPECT_EQ(view->getOwner(), scene.get());

        // The log runs on through the whole test, so it is emptied to drop the requests of earlier
        // rows and any made by the constructor.
        files.names.clear();
        scene->load();
        EXPECT_EQ(joined(files.names), c.requests);
        // A second load after an unload asks for the same again.
        scene->unload();
        // Emptied again, or the second list would follow the first. Anything a scene kept across
        // unload instead of loading it afresh would be missing from the new list.
        files.names.clear();
        scene->load();
        EXPECT_EQ(joined(files.names), c.requests);
        scene->unload();
    }
}

TEST_F(SceneLoadTest, UnloadRunsBeforeAnyLoadAndTwiceOver) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nl::Scene> scene(c.make());
        // The first call meets a scene whose load has never run, the second one that has just been
        // unloaded. Unload must therefore cope with parts that were never made and leave nothing
        // behind that a repeated call would release again.
        scene->unload();
        scene->unload();
        scene->load();
        scene->unload();
        scene->unload();
        EXPECT_EQ(scene->actors.count(), 0);
    }
}

// Every actor file answers with one small arm, so each scene builds its whole cast.
class SceneActorsTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        MeshReaderTable::add(&reader_);
        // The files form a chain: the actor file names arm.msi and wave.mea, and arm.msi names
        // arm.msh. Each link has to be served under exactly the name the one before it uses.
        files.add("arm.msh", meshtool::buildMesh(meshtool::armMesh()));
        files.add("arm.msi", meshtool::buildInstanceBin("arm.msh", {meshtool::MaterialSpec{}}));
        files.add("wave.mea", meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f)));
        fixtures::ActorFileSpec spec;
        spec.meshInstance = "arm.msi";
        spec.clips = {{"wave.mea", {}, {}}};
        actorBytes_ = fixtures::actorFileBytes(spec);
        // All rows are gone through, so any scene can be built in this class. A name that occurs
        // more than once, such as dodecahedron_glow.act, is simply added again with the same
        // bytes.
        for (const SceneCase& c : kScenes) {
            std::istringstream words(c.requests);
            // The length test comes before the subtraction, which would wrap round for a word
            // shorter than four characters. "maya_cut.act" ends in .act and is added; "loc12.xml"
            // is passed over.
            for (std::string word; words >> word;)
                if (word.size() > 4 && word.compare(word.size() - 4, 4, ".act") == 0) files.add(word, actorBytes_);
        }
    }
    void TearDown() override {
        // The reader leaves the table while the member still exists. The test body has unloaded
        // and destroyed its scenes by then, so no actor is left that was built with it.
        MeshReaderTable::remove(&reader_);
        StoryTest::TearDown();
    }

    // Writes each actor as name/alias in the order of scene.actors, so a wrong alias, a swapped
    // pair or an actor too many shows up in one comparison.
    std::string cast(const nl::Scene& scene) {
        std::string out;
        for (CActor* actor : scene.actors)
            out += (out.empty() ? "" : " ") + std::string(actor->name.c_str()) + "/" + actor->alias.c_str();
        return out;
    }

    // The table is given a pointer to this reader, so it is a member and lives from SetUp to
    // TearDown.
    CMshReader reader_;
    std::string actorBytes_;
};

TEST_F(SceneActorsTest, EachSceneBuildsItsActorsWithTheirNamesAndAliasesTwiceOver) {
    struct Case {
        std::function<nl::Scene*()> make;
        const char* cast;
    };
    // One file can give several actors: tapes_loc04.act is opened twice and becomes
    // tapes_loc04_left and tapes_loc04_right. Name and alias may differ, as with guide_16 and its
    // alias guide. An opened actor file need not join the cast either: scene00 also asks for
    // dream_catcher_small.act, which is served here, yet only two actors are expected.
    const Case cases[] = {
        {[] { return new nl::Scene00; }, "victor/victor_in_shirt dreamtunell_out/dreamtunell_out"},
        {[] { return new nl::Scene02; },
         "spirit_04_02/spirit_04_02 spirit_04_02_glow/spirit_04_02_glow spirit_04_03/spirit_04_03 "
         "spirit_04_03_glow/spirit_04_03_glow spirit_04_01/spirit_04_01 spirit_04_01_glow/spirit_04_01_glow "
         "tapes_loc04_left/tapes_loc04_left tapes_loc04_right/tapes_loc04_right viktor_05/victor "
         "spirit_05_01/spirit_05_01 spirit_05_02/spirit_05_02 guide_05/guide_05 display_06/display_06"},
        {[] { return new nl::Scene06; }, "guide_16/guide predmety_16/predmety_16 chasticy_16/chasticy_16"},
        {[] { return new nl::CutScene04; },
         "maya/maya viktor/viktor maya_cut4/maya_cut4 eric/eric amulet/amulet dreamtunell/dreamtunell "
         "dreamtunell_out/dreamtunell_out"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<nl::Scene> scene(c.make());
        SCOPED_TRACE(scene->name.c_str());
        scene->load();
        EXPECT_EQ(cast(*scene), c.cast);
        scene->unload();
        EXPECT_EQ(scene->actors.count(), 0);
        // The second load must give the same list again, neither doubled by leftovers of the first
        // nor short of an actor that was taken for loaded already.
        scene->load();
        EXPECT_EQ(cast(*scene), c.cast);
        scene->unload();
    }
}

}  // namespace
