// The Windows status sources. Network information, radios and Bluetooth are Windows
// Runtime classes that are not bound yet, and the weather lookup comes with the web
// services, so every state reads "not known".
#include "feeds/status.h"

namespace orlu {
namespace {

class UnavailableStatusSources final : public StatusSources {
public:
    StatusSnapshot refresh(const std::string&) override { return {}; }
    void toggle_radio(const RadioToggleRequest&) override {}
};

} // namespace

std::unique_ptr<StatusSources> create_status_sources() { return std::make_unique<UnavailableStatusSources>(); }

} // namespace orlu
