// Any thread that has initialised COM.
#include "feeds/notif_access_win.h"

#include "core/env.h"
#include "platform/winrt_activation.h"
#include "platform/winrt_notifications.h"

namespace orlu {

bool notification_access_allowed_now() {
    // A variable that is set but empty counts as unset, and the system is asked.
    if (auto fake = env_var("ORLU_FAKE_NOTIFICATIONS"); fake && !fake->empty()) return true;
    auto statics =
        activation_factory_as<winrt::IUserNotificationListenerStatics>(winrt::USER_NOTIFICATION_LISTENER_CLASS);
    if (statics.is_error()) return false;
    ComPtr<winrt::IUserNotificationListener> listener;
    // Success with a null listener counts as no access, so the pointer is not used unchecked
    // below.
    if (FAILED(statics.value()->get_Current(listener.put())) || !listener) return false;
    auto status = winrt::UserNotificationListenerAccessStatus::Unspecified;
    // This only reads the current setting; it does not prompt the user.
    if (FAILED(listener->GetAccessStatus(&status))) return false;
    return status == winrt::UserNotificationListenerAccessStatus::Allowed;
}

} // namespace orlu
