#pragma once
// When a prompt's buttons, chips and reply box take a click. A card that has just come to the
// front (a new prompt, the next one brought forward once the shown one went, another page,
// the next question of the same prompt) can sit under a pointer aimed at the card before it,
// with its buttons in the same places: a click meant for one session would answer another.
// So a click counts only for the card that was in front when its press began, and only once
// that card has stood in front, unchanged, for CARD_ARMING_SECONDS (Firefox holds the
// buttons of its security dialogs the same way). Until then the buttons are drawn dimmed.
// Pure; UI thread only (one per island). The caller passes the instant.
#include <optional>
#include <string>

#include "agents/agent_sessions.h"
#include "core/clock.h"
#include "render/hit_target.h"

namespace orlu {

inline constexpr double CARD_ARMING_SECONDS = 1.0;

// What makes a card the same card: its session, the child it answers (the prompt's, or the
// reply wait's for the reply box of a finished turn) and the question of the prompt it asks.
struct FrontCard {
    std::string session_id;
    WaitingChild child;
    size_t question = 0;
    bool reply = false;
    bool operator==(const FrontCard&) const = default;
};

// The card a shown session puts in front: its prompt, else the reply box of its finished
// turn; none when it shows neither.
std::optional<FrontCard> front_card_of(const AgentSession& session);

// The targets of a card: its buttons, its chips and the reply box.
bool answers_the_card(HitTag tag);

class CardArming {
public:
    // The card in front at `now` (none: no card shows). True when a card other than the last
    // one seen came to the front: its count starts.
    bool see(const std::optional<FrontCard>& card, Instant now);
    // Whether `card` is the one in front and has stood there long enough to take a click.
    bool armed(const std::optional<FrontCard>& card, Instant now) const;
    // When the card in front takes clicks; none without one.
    std::optional<Instant> arms_at() const;
    // How long the card in front has stood there (0 without one).
    double seconds_in_front(Instant now) const;

    // A press that began with `card` in front, and the release that ends it: the click
    // counts when the card in front at the press had been armed then and is still in front
    // at the release. The press is spent either way.
    void press(const std::optional<FrontCard>& card, Instant now);
    bool release(const std::optional<FrontCard>& card, Instant now);

private:
    std::optional<FrontCard> card_;
    Instant since_{};
    std::optional<FrontCard> pressed_;
};

} // namespace orlu
