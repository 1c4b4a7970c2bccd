#include "tools/tool_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace orlu {
namespace {

// The Persian texts whose zero-width non-joiners (U+200C) were put back, each against its
// form with every non-joiner spelt out.
TEST(ToolTexts, PersianTextsCarryTheirNonJoiners) {
    const std::string ZWNJ = "\u200C";
    struct Case {
        std::string_view text;
        std::string expected;
    };
    const Case CASES[] = {
        {tool_texts::TAB_FILES.fa, "فایل" + ZWNJ + "ها"},
        {tool_texts::TAB_CLIPBOARD.fa, "کلیپ" + ZWNJ + "بورد"},
        {tool_texts::HISTORY_OFF.fa, "تاریخچهٔ کلیپ" + ZWNJ + "بورد خاموش است"},
        {tool_texts::COPY_SOMETHING_BODY.fa,
         "کپی" + ZWNJ + "های آخر اینجا می" + ZWNJ + "آیند. password managerها ثبت نمی" + ZWNJ + "شوند."},
        {tool_texts::DROP_FILES.fa, "فایل" + ZWNJ + "ها را روی جزیره رها کنید"},
        {tool_texts::DROP_FILES_BODY.fa, "سر جایشان می" + ZWNJ + "مانند. هر وقت خواستید بیرونشان بکشید."},
        {tool_texts::DONE_TODAY.fa, "انجام" + ZWNJ + "شده"},
    };
    for (const Case& c : CASES) EXPECT_EQ(c.text, c.expected);
}

} // namespace
} // namespace orlu
