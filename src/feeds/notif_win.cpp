// The Windows notification listener: not bound yet, so it cannot be obtained and the
// watcher ends at once, as it does where the class is missing.
#include "feeds/notif.h"

namespace orlu {

std::unique_ptr<NotificationListener> create_notification_listener() { return nullptr; }

} // namespace orlu
