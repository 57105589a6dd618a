#include "game/ui/dialog_system.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/core/utf.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/csv_table.h"
#include "engine/filesystem/file.h"
#include "engine/gui/text_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/world/active_object.h"
#include "game/world/actor.h"

namespace {

const char kDialogsFile[] = "dialogs.csv";
const char kLoadReport[] = "nl::DialogSystem::loadFromCSV";

// The voice's name is the id and ".ogg" in this many characters, terminator included.
constexpr size_t kVoiceNameSize = 64;

// The text box: full width for "maya", who has no avatar; beside the avatar for the rest.
constexpr float kScreenWidth = 1024.0f, kScreenHeight = 768.0f;
constexpr float kTextTop = 597.0f, kTextHeight = 86.0f;
constexpr float kWideTextLeft = 4.0f, kWideTextWidth = 1016.0f;
constexpr float kNarrowTextLeft = 154.0f, kNarrowTextWidth = 866.0f;
const char kSpeakerWithoutAvatar[] = "maya";

constexpr float kAvatarAppearSeconds = 0.25f;

const SpriteDesc kAvatarDescs[] = {
    {0, 0, 496, 0.0f, 1.0f, 0, "victor"},
    {1, 0, 496, 0.0f, 1.0f, 0, "victor_in_shirt"},
    {2, 0, 496, 0.0f, 1.0f, 0, "eric"},
    {3, 0, 496, 0.0f, 1.0f, 0, "guide"},
};

SpeakerActorSource g_speakerSource = nullptr;

// Copies a speaker or next name into its 32-character field; a longer one is reported and cut.
void copyName(const char* from, char (&to)[DialogLine::kNameSize]) {
    if (!from) from = "";
    const size_t length = std::strlen(from);
    if (length >= DialogLine::kNameSize) ReportError(kLoadReport, kDialogsFile, from);
    const size_t kept = length < DialogLine::kNameSize ? length : DialogLine::kNameSize - 1;
    std::memcpy(to, from, kept);
    to[kept] = 0;
}

std::unique_ptr<char[]> copyText(const char* from) {
    const size_t length = std::strlen(from);
    auto out = std::make_unique<char[]>(length + 1);
    std::memcpy(out.get(), from, length + 1);
    return out;
}

// UTF-8 never takes fewer bytes than UTF-16 takes units, so the byte count bounds the text.
std::unique_ptr<char16_t[]> copyUtf16(const char* from) {
    const size_t capacity = std::strlen(from) + 1;
    auto out = std::make_unique<char16_t[]>(capacity);
    Utf8ToUtf16(from, out.get(), capacity);
    return out;
}

}  // namespace

void SetSpeakerActorSource(SpeakerActorSource source) {
    g_speakerSource = source;
}

bool IsDialogueRunning() {
    return GameGlobals::dialogSystem && GameGlobals::dialogSystem->isActive();
}

// A scene or location that unloads while a line shows ends the dialogue with it.
void StopRunningDialogue() {
    if (GameGlobals::dialogSystem && GameGlobals::dialogSystem->isActive()) GameGlobals::dialogSystem->stop();
}

void AbandonRunningDialogue() {
    if (GameGlobals::dialogSystem) GameGlobals::dialogSystem->abandon();
}

namespace nl {

DialogSystem::DialogSystem() : CGuiWindow("dialog_system.wnd") {
    CCtrl* control = findControl("text");
    if (control && control->type == kCtrlText) text_ = dynamic_cast<CTextCtrl*>(control);
    loadFromCSV();
    makeAvatars();
}

DialogSystem::~DialogSystem() {
    stopVoice();
    for (EffectSprite*& avatar : avatars_) {
        DeleteSpriteWithOwnAtlas(avatar);
        avatar = nullptr;
    }
    current_ = nullptr;
    clearLines();
}

void DialogSystem::clearLines() {
    // The nodes borrow their keys from the lines, so the nodes go first.
    std::vector<DialogLine*> owned;
    lines_.forEach([&](auto* node) { owned.push_back(node->value); });
    lines_.clear();
    for (DialogLine* line : owned) delete line;
    lineCount_ = 0;
}

void DialogSystem::makeAvatars() {
    std::unique_ptr<zephra::video::TextureAtlas> atlas(zephra::video::TextureAtlas::load("avatars"));
    if (!atlas) return;
    int slot = 0;
    for (const SpriteDesc& desc : kAvatarDescs) avatars_[slot++] = NewSpriteWithOwnAtlas(*atlas, desc);
}

void DialogSystem::loadFromCSV() {
    // The current line points into the table it is about to lose.
    stopVoice();
    current_ = nullptr;
    clearLines();
    zephra::filesystem::File* file = zephra::filesystem::openFile(kDialogsFile);
    std::vector<uint8_t> bytes;
    if (!file || !zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError(kLoadReport, kDialogsFile);
        return;
    }
    CsvTable csv;
    const char* text = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    if (!csv.parse(text, static_cast<uint32_t>(bytes.size())) || csv.columns() < 3) {
        ReportError(kLoadReport, kDialogsFile);
        return;
    }
    for (uint32_t row = 0; row < csv.rows(); ++row) {
        const char* id = csv.cell(0, row);
        if (!id || !*id || *id == '#' || lines_.find(id)) continue;
        const char* spoken = csv.cell(2, row);
        auto* line = new DialogLine;
        line->id = copyText(id);
        line->text = copyUtf16(spoken ? spoken : "");
        copyName(csv.cell(1, row), line->speaker);
        copyName(csv.cell(3, row), line->next);
        lines_.insert(line->id.get(), line);
        ++lineCount_;
    }
}

const DialogLine* DialogSystem::findLine(const char* id) const {
    auto* node = lines_.find(id);
    return node ? node->value : nullptr;
}

EffectSprite* DialogSystem::findAvatar(const char* speaker) const {
    if (!speaker) return nullptr;
    for (EffectSprite* avatar : avatars_)
        if (avatar && avatar->name.equals(speaker)) return avatar;
    return nullptr;
}

CActor* DialogSystem::speakerActor(const DialogLine* line) {
    if (!line || !GameGlobals::currentScene || !g_speakerSource) return nullptr;
    return g_speakerSource(line->speaker);
}

void DialogSystem::returnSpeakerToIdle(const DialogLine* line) {
    if (CActor* actor = speakerActor(line)) actor->playRandom(CActor::kIdleSet, false, true);
}

void DialogSystem::stopVoice() {
    if (voice_) voice_->StopAll();
    voice_ = nullptr;
}

void DialogSystem::startLine(const char* id) {
    auto* node = lines_.find(id);
    if (!node) return;
    DialogLine* line = node->value;
    // A line that replaces another one silences it and lets its speaker rest first, as the
    // step along a chain does; otherwise the old voice would talk over the new one.
    stopVoice();
    returnSpeakerToIdle(current_);
    current_ = line;

    if (text_) {
        text_->setText(line->text.get());
        text_->update(0.0f);
    }

    char voiceName[kVoiceNameSize];
    const int written = std::snprintf(voiceName, sizeof voiceName, "%s.ogg", line->id.get());
    if (written > 0 && static_cast<size_t>(written) < sizeof voiceName && GameGlobals::soundManager)
        voice_ = GameGlobals::soundManager->GetSound(voiceName);
    if (voice_) voice_->Play(false, 1.0f, 0.0f, 0.0f);
    else timer_ = kSilentLineSeconds;

    if (text_) {
        const bool wide = std::strcmp(line->speaker, kSpeakerWithoutAvatar) == 0;
        const float left = wide ? kWideTextLeft : kNarrowTextLeft;
        text_->setAbsolutePosition(Vec2{left / kScreenWidth, kTextTop / kScreenHeight});
        text_->w = (wide ? kWideTextWidth : kNarrowTextWidth) / kScreenWidth;
        text_->h = kTextHeight / kScreenHeight;
    }

    if (EffectSprite* avatar = findAvatar(line->speaker))
        avatar->startEffect(EffectSprite::kAppear, false, kAvatarAppearSeconds, 0.0f);

    if (CActor* actor = speakerActor(line)) actor->playRandom(CActor::kTalkSet, true, true);

    CGuiWindow::update(0.0f);
    if (!visible) setVisible(true);
}

void DialogSystem::advance() {
    stopVoice();
    if (!current_) return;
    // A next id the table lacks ends the chain here, so a script waiting for the stop
    // hears it.
    if (current_->next[0] && findLine(current_->next)) startLine(current_->next);
    else stop();
}

const DialogLine* DialogSystem::lastLineOfChain() const {
    const DialogLine* line = current_;
    if (!line) return nullptr;
    std::unordered_set<const DialogLine*> walked{line};
    while (line->next[0]) {
        const DialogLine* next = findLine(line->next);
        if (!next || !walked.insert(next).second) break;
        line = next;
    }
    return line;
}

void DialogSystem::onButton(const char* controlName) {
    if (!controlName) return;
    if (std::strcmp(controlName, "screen") == 0) {
        advance();
    } else if (std::strcmp(controlName, "close") == 0) {
        const DialogLine* last = lastLineOfChain();
        stopAt(last);
    }
}

void DialogSystem::stop() {
    stopAt(current_);
}

void DialogSystem::reset() {
    stopVoice();
    current_ = nullptr;
    timer_ = 0.0f;
    if (visible) setVisible(false);
}

void DialogSystem::abandon() {
    reset();
}

void DialogSystem::stopAt(const DialogLine* named) {
    const bool running = current_ != nullptr;
    std::string stoppedId = named ? named->id.get() : "";
    returnSpeakerToIdle(current_);
    reset();
    if (!running) return;
    // Raised last: the answer may start another dialogue or switch the scene, and
    // nothing here may touch the old line or the old scene's actors after it.
    ScriptArg arg = ScriptArg::String(stoppedId.c_str());
    RaiseViewEvent("%s_dialogStop", CurrentViewName(), &arg, 1, kStopEventCapacity);
}

bool DialogSystem::update(float dt) {
    // A stop answered with a scene switch ends this frame of the window at once: its clicks
    // were meant for the scene that is gone, not for what the new one shows.
    const uint32_t generation = GameGlobals::sceneGeneration;
    if (current_) {
        if (EffectSprite* avatar = findAvatar(current_->speaker)) avatar->update(dt);
        bool over;
        if (voice_) {
            // The mixer marks instances ended on its own thread; CountPlaying reads them
            // under the sound lock.
            over = voice_->CountPlaying() == 0;
        } else {
            timer_ -= dt;
            over = timer_ <= 0.0f;
        }
        if (over) {
            advance();
            if (GameGlobals::sceneGeneration != generation) return false;
        }
    }
    return CGuiWindow::update(dt);
}

void DialogSystem::render() {
    if (!visible) return;
    CGuiWindow::render();
    if (!current_) return;
    if (EffectSprite* avatar = findAvatar(current_->speaker)) avatar->draw();
}

}  // namespace nl
