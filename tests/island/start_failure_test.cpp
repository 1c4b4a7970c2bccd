// The start-up error when a drawing step fails reads as a Windows user's message: the step,
// its HRESULT and the system's text for it, and nothing about any particular system's setup.
#include <gtest/gtest.h>

#include "island/start_failure.h"

namespace orlu {
namespace {

TEST(StartFailure, NamesTheStepWithItsCodeAndTheSystemMessage) {
    struct Case {
        const char* step;
        Error error;
        const char* described;
    };
    const Case cases[] = {
        {"start Direct2D",
         Error::from_hresult(
             static_cast<int32_t>(0x887A0004u),
             "The specified device interface or feature level is not supported on this system."),
         "0x887A0004: Orlu could not start Direct2D, so it cannot draw the island (The specified device "
         "interface "
         "or feature level is not supported on this system.)."},
        {"make its Direct2D render target", Error::from_hresult(static_cast<int32_t>(0x80004001u)),
         "0x80004001: Orlu could not make its Direct2D render target, so it cannot draw the island."},
    };
    for (const Case& c : cases) {
        Error failure = drawing_step_failure(c.step, c.error);
        EXPECT_EQ(failure.code, c.error.code) << c.step;
        EXPECT_EQ(failure.describe(), c.described);
        EXPECT_EQ(failure.message.find("Wine"), std::string::npos) << failure.message;
    }
}

} // namespace
} // namespace orlu
