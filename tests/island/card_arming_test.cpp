#include "island/card_arming.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlu {
namespace {

const Instant T0{};

Instant at(double seconds) {
    return T0 + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(seconds));
}

const FrontCard A{"s-orbit", {4242, "aa"}, 0, false};
const FrontCard B{"s-atlas", {5252, "bb"}, 0, false};
const FrontCard A_SECOND_QUESTION{"s-orbit", {4242, "aa"}, 1, false};

// What the island sees and does, in order, with the instant of each step: a card comes to
// the front (or none shows), or a press and its release land on the card then in front.
struct Step {
    enum Kind { See, Press, Release } kind;
    std::optional<FrontCard> card;
    double seconds;
};

// Whether each case's release answers: only the card that was in front when the press began,
// once it has stood there unchanged for a second.
TEST(CardArming, AClickAnswersOnlyTheCardInFrontForASecondWhenThePressBegan) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool answers;
    };
    const Case cases[] = {
        {"read for 1.5 s, then clicked", {{Step::See, A, 0}, {Step::Press, A, 1.5}, {Step::Release, A, 1.6}}, true},
        {"at the second", {{Step::See, A, 0}, {Step::Press, A, 1.0}, {Step::Release, A, 1.05}}, true},
        {"just before the second", {{Step::See, A, 0}, {Step::Press, A, 0.99}, {Step::Release, A, 1.2}}, false},
        {"the next card came forward under the pointer 0.3 s before",
         {{Step::See, A, 0}, {Step::See, B, 5}, {Step::Press, B, 5.3}, {Step::Release, B, 5.35}}, false},
        {"the next card 1.5 s after it came forward",
         {{Step::See, A, 0}, {Step::See, B, 5}, {Step::Press, B, 6.5}, {Step::Release, B, 6.55}}, true},
        {"pressed on one card, released on the one that took its place",
         {{Step::See, A, 0}, {Step::Press, A, 2}, {Step::See, B, 2.05}, {Step::Release, B, 2.1}}, false},
        {"a card that went and came back between the press and the release",
         {{Step::See, A, 0}, {Step::Press, A, 1.5}, {Step::See, B, 1.6}, {Step::See, A, 1.7}, {Step::Release, A, 1.8}}, false},
        {"the next question of the same prompt counts anew",
         {{Step::See, A, 0}, {Step::See, A_SECOND_QUESTION, 3}, {Step::Press, A_SECOND_QUESTION, 3.4},
          {Step::Release, A_SECOND_QUESTION, 3.45}}, false},
        {"the next question once read",
         {{Step::See, A, 0}, {Step::See, A_SECOND_QUESTION, 3}, {Step::Press, A_SECOND_QUESTION, 4.1},
          {Step::Release, A_SECOND_QUESTION, 4.15}}, true},
        {"another page and back counts anew",
         {{Step::See, A, 0}, {Step::See, std::nullopt, 2}, {Step::See, A, 2.2}, {Step::Press, A, 2.5}, {Step::Release, A, 2.55}},
         false},
        {"a press that no step saw coming counts the card from the press",
         {{Step::Press, A, 7}, {Step::Release, A, 7.05}}, false},
        {"no card", {{Step::Press, std::nullopt, 3}, {Step::Release, std::nullopt, 3.05}}, false},
        {"a release without a press", {{Step::See, A, 0}, {Step::Release, A, 2}}, false},
    };
    for (const Case& c : cases) {
        CardArming arming;
        bool answered = false;
        for (const Step& step : c.steps) {
            if (step.kind == Step::See) arming.see(step.card, at(step.seconds));
            if (step.kind == Step::Press) arming.press(step.card, at(step.seconds));
            if (step.kind == Step::Release) answered = arming.release(step.card, at(step.seconds));
        }
        EXPECT_EQ(answered, c.answers) << c.name;
    }
}

// The island redraws the buttons bright at the moment they arm: the card says when.
TEST(CardArming, TheCardInFrontSaysWhenItArms) {
    CardArming arming;
    EXPECT_FALSE(arming.arms_at());
    EXPECT_TRUE(arming.see(A, at(2)));
    EXPECT_FALSE(arming.see(A, at(2.5))); // the same card: the count goes on
    ASSERT_TRUE(arming.arms_at());
    EXPECT_EQ(*arming.arms_at(), at(3));
    EXPECT_FALSE(arming.armed(A, at(2.9)));
    EXPECT_TRUE(arming.armed(A, at(3)));
    EXPECT_FALSE(arming.armed(B, at(9))); // not the card in front
    EXPECT_DOUBLE_EQ(arming.seconds_in_front(at(2.5)), 0.5);
    EXPECT_FALSE(arming.see(std::nullopt, at(4)));
    EXPECT_FALSE(arming.arms_at());
}

TEST(CardArming, ACardIsThePromptsQuestionOrTheReplyBoxOfAFinishedTurn) {
    AgentSession session;
    session.id = "s-orbit";
    session.state = SessionState::Working;
    EXPECT_FALSE(front_card_of(session));
    session.state = SessionState::Done;
    session.reply_window = WaitingChild{77, "rr"};
    EXPECT_EQ(front_card_of(session), (FrontCard{"s-orbit", {77, "rr"}, 0, true}));
    PendingPrompt prompt;
    prompt.child = {4242, "aa"};
    prompt.answers = {"doctest"};
    session.pending = prompt;
    EXPECT_EQ(front_card_of(session), (FrontCard{"s-orbit", {4242, "aa"}, 1, false}));
}

} // namespace
} // namespace orlu
