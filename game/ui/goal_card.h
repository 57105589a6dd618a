#pragma once
// One of the story's current tasks as a line of text at the left of the screen: it fades
// in, shows for about three seconds and fades out; the panel stacks the cards.
#include <cstdint>

#include "engine/core/fixed_string.h"

class TextObject;

class GoalCard {
public:
    static constexpr const char* kFont = "times_new_roman_36";
    static constexpr float kShowSeconds = 3.14159265f;
    // What a profile keeps of a key; a longer key still shows but does not survive a reload.
    static constexpr int kStoredKeyLength = 21;

    explicit GoalCard(const char* goalKey);
    ~GoalCard();
    GoalCard(const GoalCard&) = delete;
    GoalCard& operator=(const GoalCard&) = delete;

    // The show timer runs down; while it lies in 0 .. pi the text's alpha follows it.
    void step(float dt);
    bool isShown() const { return showTimer >= 0.0f && showTimer <= kShowSeconds; }
    // Height of the laid-out text in screen pixels.
    float textHeight() const;
    void setTop(float pixelY);

    FixedString<32> key;
    TextObject* text = nullptr;
    float showTimer = 0.0f;
};
