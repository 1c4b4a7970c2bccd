// The Windows media sessions. The session manager's Windows Runtime class is not bound yet,
// so no manager can be obtained and the watcher keeps waiting for one, as it does on a
// system without the class.
#include "feeds/media.h"

namespace orlu {
namespace {

class UnavailableMediaSessions final : public MediaSessions {
public:
    bool acquire() override { return false; }
    NowPlaying poll() override { return {}; }
    void run(const MediaCommand&) override {}
};

} // namespace

std::unique_ptr<MediaSessions> create_media_sessions() { return std::make_unique<UnavailableMediaSessions>(); }

} // namespace orlu
