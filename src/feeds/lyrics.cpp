#include "feeds/lyrics.h"

namespace orlu {
namespace {

class NoLyrics final : public LyricsSource {
public:
    LyricsState find(const LyricsRequest& request) override {
        return {LyricsStatus::NotFound, {}, request.track_key};
    }
};

} // namespace

std::unique_ptr<LyricsSource> create_lyrics_source() { return std::make_unique<NoLyrics>(); }

void run_lyrics_worker(std::shared_ptr<SharedLyrics> shared, WorkerNotify notify, Receiver<LyricsRequest> requests,
                       std::unique_ptr<LyricsSource> source) {
    while (auto request = requests.receive()) {
        // The newest queued request wins: older ones are for tracks already gone.
        for (auto& newer : requests.drain()) request = std::move(newer);
        LyricsState state = source->find(*request);
        {
            std::lock_guard lock(shared->mutex);
            shared->value = std::move(state);
        }
        if (notify) notify();
    }
}

} // namespace orlu
