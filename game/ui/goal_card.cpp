#include "game/ui/goal_card.h"

#include <cmath>

#include "engine/core/report_error.h"
#include "engine/gui/gui_media.h"
#include "engine/video/text_object.h"
#include "game/ui/atlas_sprite.h"
#include "game/ui/game_localizer.h"

GoalCard::GoalCard(const char* goalKey) {
    key.assignTruncated(goalKey, 31);
    if (key.length > kStoredKeyLength) ReportError("GoalCard: key longer than a profile keeps", key.c_str());
    text = gui::createTextObject(gui::findFont(kFont, "GoalCard"));
    gui::setTextBox(text, 0.0f, 0.0f, 1.0f, 1.0f);
    gui::setTextAlignment(text, TextObject::kCentre);
    gui::setTextOffset(text, -8.0f, 0.0f);
    if (text) CGameLocalizer::LocalizeInto(key.c_str(), text);
    gui::layoutText(text);
}

GoalCard::~GoalCard() {
    gui::releaseTextObject(text);
}

void GoalCard::step(float dt) {
    showTimer -= dt;
    if (!isShown()) return;
    gui::setTextColour(text, WhiteWithAlpha(std::sin(showTimer) * 1024.0f));
    // The colour goes into the glyphs' vertices only when the text is laid out: without it
    // a card kept the alpha of its last layout, shown whole at once or, moved by a newer
    // card while it faded in, never again.
    gui::layoutText(text);
}

float GoalCard::textHeight() const {
    if (!text || text->glyphCount() == 0) return 0.0f;
    return (text->bounds()[3] - text->bounds()[1]) * 768.0f;
}

void GoalCard::setTop(float pixelY) {
    gui::setTextBox(text, 0.0f, pixelY / 768.0f, 1.0f, 1.0f);
    // Bounds come from the layout, so a moved box is laid out again.
    gui::layoutText(text);
}
