#pragma once
// An unbounded channel from the UI thread to one worker. Sending never waits. The worker's
// receive ends, with nothing, once every sender is gone and the queue is empty: dropping
// the App drops its senders and so ends the workers.
#include "core/clock.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orlu {

template <typename T> class ChannelState {
public:
    void push(T value) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(value));
        }
        ready_.notify_all();
    }
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    // Waits for a value; nothing once closed and drained.
    std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || closed_; });
        return pop_locked();
    }
    // Waits at most `timeout`; nothing on a time-out as well (see closed()).
    template <typename Duration> std::optional<T> receive_for(Duration timeout) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [&] { return !queue_.empty() || closed_; });
        return pop_locked();
    }
    // Waits at most `timeout` for the channel to close, leaving queued values where they
    // are; true once it is closed.
    template <typename Duration> bool wait_closed_for(Duration timeout) {
        std::unique_lock lock(mutex_);
        return ready_.wait_for(lock, timeout, [&] { return closed_; });
    }
    // Everything queued now, without waiting.
    std::deque<T> drain() {
        std::lock_guard lock(mutex_);
        return std::exchange(queue_, {});
    }
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_ && queue_.empty();
    }

private:
    std::optional<T> pop_locked() {
        if (queue_.empty()) return std::nullopt;
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> queue_;
    bool closed_ = false;
};

// The sending end; the channel closes when the last sender (it is move-only) is dropped.
template <typename T> class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            reset();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Sender() { reset(); }

    // False when there is no channel; a send to a finished worker just queues.
    bool send(T value) const {
        if (!state_) return false;
        state_->push(std::move(value));
        return true;
    }
    explicit operator bool() const { return state_ != nullptr; }
    void reset() {
        if (state_) std::exchange(state_, nullptr)->close();
    }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <typename T> class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    std::optional<T> receive() const { return state_->receive(); }
    template <typename Duration> std::optional<T> receive_for(Duration timeout) const {
        return state_->receive_for(timeout);
    }
    template <typename Duration> bool wait_closed_for(Duration timeout) const {
        return state_->wait_closed_for(timeout);
    }
    std::deque<T> drain() const { return state_->drain(); }
    bool closed() const { return state_->closed(); }
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <typename T> std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

} // namespace orlu
