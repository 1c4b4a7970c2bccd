#include "render/hit_target.h"

#include <gtest/gtest.h>

namespace orlu {
namespace {

// Which clicks need the user's own pointer: whatever opens, launches, deletes, saves, copies,
// opens a text input, answers an agent, changes a setting or changes the page (leaving a
// Codex card's page gives its prompt back); moving about within a page stays open to any
// click, so that a forged one can at most change what is shown.
TEST(HitTarget, ClicksThatActNeedTheUserAndMovingAboutDoesNot) {
    struct Case {
        HitTag tag;
        bool needs_user;
    };
    const Case cases[] = {
        {HitTag::ShelfFile, true},       {HitTag::ShelfRemove, true},      {HitTag::ShelfClear, true},
        {HitTag::ClipboardCopy, true},   {HitTag::ClipboardDelete, true},  {HitTag::NoteBox, true},
        {HitTag::TodoCheck, true},       {HitTag::TodoDelete, true},       {HitTag::TodoAdd, true},
        {HitTag::TodoRow, true},         {HitTag::WaterAdd, true},         {HitTag::WaterRemove, true},
        {HitTag::FocusStartPause, true}, {HitTag::FocusReset, true},       {HitTag::FocusSwitch, true},
        {HitTag::FocusPreset, true},     {HitTag::AskInput, true},         {HitTag::AskResult, true},
        {HitTag::AgentAllow, true},      {HitTag::ReplyBox, true},         {HitTag::QuestionSend, true},
        {HitTag::LyricsButton, true},    {HitTag::WaterReminder, true},    {HitTag::WifiTile, true},
        {HitTag::PageDot, true},         {HitTag::PreviousPage, true},     {HitTag::NextPage, true},
        {HitTag::ShelfTab, false},       {HitTag::SessionDot, false},      {HitTag::CalendarLeft, false},
        {HitTag::CalendarRight, false},  {HitTag::CalendarDay, false},     {HitTag::None, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(click_needs_user(c.tag), c.needs_user) << "tag " << static_cast<int>(c.tag);
}

} // namespace
} // namespace orlu
