// A localized text copied into a text object.
#include <gtest/gtest.h>

#include "engine/video/text_object.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/registered_files.h"

TEST(LocalizeInto, CopiesTheLookUpIntoTheTextObject) {
    fixtures::RegisteredFiles files;
    // The two escaped bytes are the UTF-8 form of one accented letter, so the stored text has 16
    // bytes but 15 UTF-16 units.
    files.add("strings.csv", "key;text\r\ngoal_1;Find the \xC3\xA9toile\r\n");
    ASSERT_TRUE(CGameLocalizer::Initialize());
    TextObject* text = new TextObject(nullptr);
    const char16_t* result = CGameLocalizer::LocalizeInto("goal_1", text);
    EXPECT_EQ(std::u16string(text->text()), u"Find the \u00e9toile");
    EXPECT_EQ(text->textLength(), 15u);
    // This compares addresses: the returned pointer is the localizer's own string, not the copy
    // held by the text object.
    EXPECT_EQ(result, CGameLocalizer::Localize("goal_1"));
    CGameLocalizer::LocalizeInto("missing", text);
    EXPECT_EQ(std::u16string(text->text()), u"< NOT LOCALIZED >");
    EXPECT_NE(CGameLocalizer::LocalizeInto("goal_1", nullptr), nullptr);
    text->release();
    CGameLocalizer::Shutdown();
}
