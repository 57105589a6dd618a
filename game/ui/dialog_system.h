#pragma once
// The dialogue window: the spoken lines of "dialogs.csv", one at a time, with the speaker's
// avatar, voice and talking actor. The window owns its lines and avatars; at most one line
// is current, and every use of it is guarded, because a line may name a next line the
// table lacks or lead back to itself.
#include <cstdint>
#include <memory>

#include "engine/core/str_hash_table.h"
#include "engine/gui/gui_window.h"

class CActor;
class CSound;
class CTextCtrl;
struct EffectSprite;

// One row of "dialogs.csv".
struct DialogLine {
    static constexpr int kNameSize = 32;

    std::unique_ptr<char[]> id;          // the key, and the base name of the voice file
    std::unique_ptr<char16_t[]> text;    // what the text control shows
    char speaker[kNameSize] = {};        // a scene actor's alias and an avatar's name
    char next[kNameSize] = {};           // the following line's id; empty ends the chain
};

// The current scene's first visible actor whose alias is the speaker's; null without a
// scene. The scene layer builds above this one and sets the source when it exists.
using SpeakerActorSource = CActor* (*)(const char* alias);
void SetSpeakerActorSource(SpeakerActorSource source);

// Whether the game's dialogue window shows a line; the scene and the cursor ask.
bool IsDialogueRunning();
// Stops the game's running dialogue, if any (an unloading scene or location).
void StopRunningDialogue();
// Ends the game's running dialogue, if any, without its stop event: the scene is being left,
// and its voice must stop while the sound is still loaded.
void AbandonRunningDialogue();

namespace nl {

class DialogSystem : public CGuiWindow {
public:
    static constexpr int kAvatarSlots = 8;
    static constexpr float kSilentLineSeconds = 10.0f;
    // "%s_dialogStop" with the view's name fits this, terminator included.
    static constexpr size_t kStopEventCapacity = 128;

    DialogSystem();
    ~DialogSystem() override;

    // Empties the table and reads "dialogs.csv"; a missing or unreadable file, or one of
    // fewer than three columns, leaves it empty (reported).
    void loadFromCSV();
    // Shows the line of that id; an unknown id leaves the window, the voice and the
    // current line as they were.
    void startLine(const char* id);
    // The next line of the chain, or the stop when the chain ends there or names a line
    // the table lacks.
    void advance();
    // Ends the dialogue: the window is reset and hidden first, and then the current view
    // hears "%s_dialogStop" with the id of the line that was current, so a script that
    // answers with another dialogue or a scene switch finds nothing half done.
    void stop();
    // Ends the dialogue as stop does, but tells no script: the scene it belongs to is being
    // left, so an answer could only act on a scene that is going (and a scene switch there
    // would run inside the one under way). The voice is stopped and forgotten here, before
    // the scene's sounds are released.
    void abandon();

    bool update(float dt) override;
    void render() override;
    // "screen" advances; "close" ends the dialogue at its chain's last line.
    void onButton(const char* controlName) override;

    // The first avatar slot of that name; null when none.
    EffectSprite* findAvatar(const char* speaker) const;
    const DialogLine* findLine(const char* id) const;
    const DialogLine* currentLine() const { return current_; }
    bool isActive() const { return current_ != nullptr; }
    CSound* voice() const { return voice_; }
    float timer() const { return timer_; }
    int lineCount() const { return lineCount_; }

private:
    void clearLines();
    void makeAvatars();
    // The visible actor that speaks the line, in the current scene; null for none.
    static CActor* speakerActor(const DialogLine* line);
    void returnSpeakerToIdle(const DialogLine* line);
    void stopVoice();
    // No current line, no voice, the window hidden.
    void reset();
    // The stop, naming the line given in its event: the current one, or for "close" the
    // chain's last line.
    void stopAt(const DialogLine* named);
    // The chain's last line from the current one: where it ends, where it names a line the
    // table lacks, or where it comes back to a line already walked.
    const DialogLine* lastLineOfChain() const;

    StrHashTable<DialogLine*, 1024> lines_;
    int lineCount_ = 0;
    DialogLine* current_ = nullptr;
    CSound* voice_ = nullptr;
    float timer_ = 0.0f;
    EffectSprite* avatars_[kAvatarSlots] = {};
    CTextCtrl* text_ = nullptr;
};

}  // namespace nl
