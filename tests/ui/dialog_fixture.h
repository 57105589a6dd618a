#pragma once
// The dialogue window over its own files in memory: "dialog_system.wnd" compiled from a
// readable source, an "avatars" atlas of four coloured frames, a "dialogs.csv" of the test's
// rows, short Ogg voices, the real sound manager over the recording DirectSound fake, real
// Lua that logs every "%s_dialogStop", and two arm actors that speak as "guide" and "maya".
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/bitmap_font.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/dialog_system.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/dsound_fake.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/fixtures/window_source.h"
#include "tests/render/font_fixture.h"

namespace dialogtest {

// "screen" covers the screen; "close" lies over it in the corner, so it wins there.
constexpr char kWindowSource[] =
    "version 1\n"
    "imagebutton screen rect=0,0,1,1\n"
    "text        text   rect=0.1,0.1,0.5,0.1 font=dialog_font\n"
    "imagebutton close  rect=0.95,0.92,0.04,0.05\n";

// One colour per avatar frame: victor, victor_in_shirt, eric, guide.
constexpr uint32_t kAvatarColours[4] = {0xFFC0392B, 0xFF2874A6, 0xFF1E8449, 0xFFD4AC0D};
constexpr int kAvatarSize = 64;

struct Row {
    std::string id, speaker, text, next;
};

inline std::string csvOf(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) out += r.id + ";" + r.speaker + ";" + r.text + ";" + r.next + "\r\n";
    return out;
}

inline std::string voiceOgg() {
    return fixtures::oggVorbisFile(fixtures::sineTonePcm(44100, 16, 1, 440.0, 0.2, 0.5), 1, 44100);
}

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        current_ = this;
        MeshReaderTable::add(&meshReader_);
        std::string window;
        std::string error;
        ASSERT_TRUE(fixtures::compileWindowSource(kWindowSource, &window, &error)) << error;
        files.add("dialog_system.wnd", window);
        addTestFont(files, "dialog_font", 10, 16);
        addAvatars();
        addActors();

        manager = std::make_unique<CSoundManager>();
        GameGlobals::soundManager = manager.get();
        CScriptSystem::Init();
        ASSERT_TRUE(CScriptSystem::RunBuffer("log = ''\n"
                                             "function room_dialogStop(id) log = log .. id .. ';' end\n"));
        GameGlobals::currentScene = reinterpret_cast<nl::Scene*>(&sceneStandIn_);
        SetCurrentViewNameSource([]() -> const char* { return current_->viewName; });
        SetSpeakerActorSource(&findSpeaker);
    }

    void TearDown() override {
        GameGlobals::dialogSystem = nullptr;
        delete dialog;
        dialog = nullptr;
        SetSpeakerActorSource(nullptr);
        SetCurrentViewNameSource(nullptr);
        GameGlobals::currentScene = nullptr;
        CScriptSystem::Close();
        GameGlobals::soundManager = nullptr;
        manager.reset();
        actors.clear();
        CMeshCollector::Clear();
        MeshReaderTable::remove(&meshReader_);
        releaseAllFonts();
        current_ = nullptr;
    }

    // The window over the rows given; voices for the ids listed.
    void open(const std::vector<Row>& rows, const std::vector<std::string>& voiced) {
        files.add("dialogs.csv", csvOf(rows));
        // A loaded sound reads its file for as long as the manager keeps it: never replaced.
        for (const std::string& id : voiced)
            if (voices_.insert(id).second) files.add(id + ".ogg", voiceOgg());
        dialog = new nl::DialogSystem;
        GameGlobals::dialogSystem = dialog;
    }

    // The mixer's steps over the current voice until it has played its last byte; the
    // recording fake plays nothing by itself, so only this ends a voice.
    bool endVoice() {
        CSound* voice = dialog ? dialog->voice() : nullptr;
        if (!voice) return false;
        SoundLockGuard hold;
        for (uint32_t i = 0; i < voice->count; ++i) {
            CSoundInstance* instance = voice->instances[i];
            auto* buffer = static_cast<fixtures::FakeSoundBuffer*>(instance->buffer());
            for (uint32_t k = 0; k < 16 && !instance->ended; ++k) {
                buffer->fireNotification(k % 4);
                instance->Update();
            }
            if (!instance->ended) return false;
        }
        return true;
    }

    // The ids "%s_dialogStop" was raised with, each followed by ';'.
    static std::string stopLog() {
        lua_State* L = CScriptSystem::State();
        lua_getglobal(L, "log");
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return out;
    }

    const char* currentId() const {
        return dialog && dialog->currentLine() ? dialog->currentLine()->id.get() : "";
    }

    CActor* actor(const char* alias) const {
        for (const auto& a : actors)
            if (a->alias.equals(alias)) return a.get();
        return nullptr;
    }

    ReaderSetup readers;
    ReportLog reports;
    fixtures::FakeSoundSystem sound;
    fixtures::RegisteredFiles files;
    std::unique_ptr<CSoundManager> manager;
    std::vector<std::unique_ptr<CActor>> actors;
    nl::DialogSystem* dialog = nullptr;
    const char* viewName = "room";

private:
    // The scene's rule: the first visible actor of the alias.
    static CActor* findSpeaker(const char* alias) {
        for (const auto& a : current_->actors)
            if (a->visible && a->alias.equals(alias)) return a.get();
        return nullptr;
    }

    void addAvatars() {
        fixtures::AtlasFile atlas;
        fixtures::TgaImage image;
        image.width = 4 * kAvatarSize;
        image.height = kAvatarSize;
        image.depth = 32;
        for (int y = 0; y < kAvatarSize; ++y)
            for (int x = 0; x < 4 * kAvatarSize; ++x)
                for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(kAvatarColours[x / kAvatarSize] >> (8 * k)));
        for (uint16_t i = 0; i < 4; ++i)
            atlas.frames.push_back({uint16_t(i * kAvatarSize), 0, uint16_t(kAvatarSize), uint16_t(kAvatarSize)});
        files.add("avatars.dat", fixtures::writeAtlas(atlas));
        files.add("avatars.tga", fixtures::writeTga(image));
    }

    void addActors() {
        files.add("arm.msh", meshtool::buildMesh(meshtool::armMesh()));
        files.add("arm.msi", meshtool::buildInstanceBin("arm.msh", {meshtool::MaterialSpec{}}));
        files.add("rest.mea", meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 0.2f)));
        files.add("chat.mea", meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f)));
        fixtures::ActorFileSpec spec;
        spec.meshInstance = "arm.msi";
        spec.clips = {{"rest.mea", "idle", 1.0f}, {"chat.mea", "talk", 1.0f}};
        files.add("speaker.act", fixtures::actorFileBytes(spec));
        for (const char* alias : {"guide", "maya"}) {
            CActor* made = CActor::loadFromFile("speaker.act", alias, alias);
            ASSERT_NE(made, nullptr);
            actors.emplace_back(made);
        }
    }

    static inline DialogFixture* current_ = nullptr;
    CMshReader meshReader_;
    int sceneStandIn_ = 0;
    std::set<std::string> voices_;
};

}  // namespace dialogtest
