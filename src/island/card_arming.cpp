#include "island/card_arming.h"

#include <chrono>

namespace orlu {

std::optional<FrontCard> front_card_of(const AgentSession& session) {
    if (session.pending) return FrontCard{session.id, session.pending->child, session.pending->answers.size(), false};
    if (session.state == SessionState::Done && session.reply_window) return FrontCard{session.id, *session.reply_window, 0, true};
    return std::nullopt;
}

bool answers_the_card(HitTag tag) {
    switch (tag) {
    case HitTag::AgentAllow:
    case HitTag::AgentAlways:
    case HitTag::AgentDeny:
    case HitTag::PlanApprove:
    case HitTag::PlanKeepPlanning:
    case HitTag::QuestionOption:
    case HitTag::QuestionSend:
    case HitTag::ReplyBox: return true;
    default: return false;
    }
}

bool CardArming::see(const std::optional<FrontCard>& card, Instant now) {
    if (card == card_) return false;
    card_ = card;
    since_ = now;
    return card.has_value();
}

bool CardArming::armed(const std::optional<FrontCard>& card, Instant now) const {
    return card && card == card_ && seconds_between(since_, now) >= CARD_ARMING_SECONDS;
}

std::optional<Instant> CardArming::arms_at() const {
    if (!card_) return std::nullopt;
    return since_ + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(CARD_ARMING_SECONDS));
}

double CardArming::seconds_in_front(Instant now) const { return card_ ? seconds_between(since_, now) : 0.0; }

void CardArming::press(const std::optional<FrontCard>& card, Instant now) {
    see(card, now);
    pressed_.reset();
    if (armed(card, now)) pressed_ = card;
}

bool CardArming::release(const std::optional<FrontCard>& card, Instant now) {
    see(card, now);
    std::optional<FrontCard> pressed = pressed_;
    pressed_.reset();
    return pressed && pressed == card && armed(card, now);
}

} // namespace orlu
