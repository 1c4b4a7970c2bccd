/*
 * Maps the path from the system's notification listener down to the text of a single toast. The
 * statics interface gives the listener, which reports whether access is allowed and fetches the
 * current notifications asynchronously as a list. Each entry leads two ways: to the app
 * information for the sender's name, and through notification, visual and binding to the text
 * elements. The binding is looked up by a template name that comes from a second statics
 * interface. Every step hands out a reference or an HSTRING that the caller must let go of.
 */
#pragma once
// Windows.UI.Notifications (with .Management) and Windows.ApplicationModel's app
// information: the notification listener the watcher polls and what it reads from each
// toast. IIDs and method order from the published metadata; methods after the last one
// called are not declared.
#include "platform/winrt_collections.h"
#include "platform/winrt_foundation.h"

namespace orlu::winrt {

// Two separate runtime classes are activated here: this one for the listener, the next only for
// the name of the generic toast template.
inline constexpr wchar_t USER_NOTIFICATION_LISTENER_CLASS[] =
    L"Windows.UI.Notifications.Management.UserNotificationListener";
inline constexpr wchar_t KNOWN_NOTIFICATION_BINDINGS_CLASS[] = L"Windows.UI.Notifications.KnownNotificationBindings";

// A set of flags, which the Windows Runtime passes as an unsigned 32-bit integer; its ordinary
// enumerations, like the one below, are signed.
enum class NotificationKinds : uint32_t { Unknown = 0, Toast = 1 };
// Compare with Allowed itself. Denied is 2, so a test for nonzero would take a refusal for
// permission, and Unspecified means the user has not yet decided.
enum class UserNotificationListenerAccessStatus : int32_t { Unspecified = 0, Allowed = 1, Denied = 2 };

// Windows.ApplicationModel.IAppDisplayInfo
struct IAppDisplayInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING* name) = 0;
};

// Windows.ApplicationModel.IAppInfo
struct IAppInfo : IInspectable {
    // The Id names the application within its package, while the AppUserModelId identifies it
    // across the system, which makes the latter the better key for telling senders apart.
    virtual HRESULT STDMETHODCALLTYPE get_Id(HSTRING* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AppUserModelId(HSTRING* aumid) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplayInfo(IAppDisplayInfo** info) = 0;
};

// Windows.UI.Notifications.IAdaptiveNotificationText
struct IAdaptiveNotificationText : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};
using NotificationTextList = IVectorView<IAdaptiveNotificationText*>;

// Windows.UI.Notifications.INotificationBinding
struct INotificationBinding : IInspectable {
    // A writable property takes two slots, getter first. With both pairs and the hints counted,
    // GetTextElements is slot 11, so the setters must stay even where nothing is written.
    virtual HRESULT STDMETHODCALLTYPE get_Template(HSTRING* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Template(HSTRING name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Language(HSTRING* language) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Language(HSTRING language) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Hints(IInspectable** hints) = 0;
    // The elements come in the order of the toast's text lines; by convention the first is the
    // title and the rest are the body. The list may be empty.
    virtual HRESULT STDMETHODCALLTYPE GetTextElements(NotificationTextList** texts) = 0;
};

// Windows.UI.Notifications.INotificationVisual
struct INotificationVisual : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Language(HSTRING* language) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Language(HSTRING language) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bindings(IInspectable** bindings) = 0;
    // The template name is the HSTRING from get_ToastGeneric, and it remains the caller's to
    // delete afterwards. A toast without that template yields a null binding, so check the pointer
    // before asking for texts.
    virtual HRESULT STDMETHODCALLTYPE GetBinding(HSTRING template_name, INotificationBinding** binding) = 0;
};

// Windows.UI.Notifications.INotification
struct INotification : IInspectable {
    // The expiration time is an optional value, typed here by its base interface. The pair keeps
    // get_Visual at slot 8.
    virtual HRESULT STDMETHODCALLTYPE get_ExpirationTime(IInspectable** time) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ExpirationTime(IInspectable* time) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Visual(INotificationVisual** visual) = 0;
};

// Windows.UI.Notifications.IUserNotification
struct IUserNotification : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Notification(INotification** notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AppInfo(IAppInfo** info) = 0;
    // The number identifies the notification from one fetch to the next, so a caller that polls
    // can tell a new toast from one it has already seen.
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
};
using UserNotificationList = IVectorView<IUserNotification*>;
using UserNotificationListOperation = IAsyncOperation<UserNotificationList*>;
using UserNotificationListHandler = AsyncOperationCompletedHandler<UserNotificationList*>;

// Windows.UI.Notifications.Management.IUserNotificationListener
struct IUserNotificationListener : IInspectable {
    // The operation is untyped, so the answer can't be read from it directly. GetAccessStatus
    // gives the same status synchronously, without prompting the user.
    virtual HRESULT STDMETHODCALLTYPE RequestAccessAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAccessStatus(UserNotificationListenerAccessStatus* status) = 0;
    // The token here is the SDK's EventRegistrationToken from eventtoken.h; it must be kept and
    // passed back to the remove method to end the registration.
    virtual HRESULT STDMETHODCALLTYPE add_NotificationChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NotificationChanged(EventRegistrationToken token) = 0;
    // The list is a snapshot of the notifications present at the time of the call. Pass Toast as
    // the kind, as Unknown is 0 and selects nothing.
    virtual HRESULT STDMETHODCALLTYPE GetNotificationsAsync(NotificationKinds kinds,
                                                            UserNotificationListOperation** operation) = 0;
};

// Windows.UI.Notifications.Management.IUserNotificationListenerStatics
struct IUserNotificationListenerStatics : IInspectable {
    // Returns the listener itself rather than creating one with settings of its own; the reference
    // still has to be released.
    virtual HRESULT STDMETHODCALLTYPE get_Current(IUserNotificationListener** listener) = 0;
};

// Windows.UI.Notifications.IKnownNotificationBindingsStatics
struct IKnownNotificationBindingsStatics : IInspectable {
    // Fetching the name from the system spares the caller from spelling out the template string
    // that GetBinding expects.
    virtual HRESULT STDMETHODCALLTYPE get_ToastGeneric(HSTRING* name) = 0;
};

} // namespace orlu::winrt

// A wrong digit here still compiles; it shows up only at run time, when QueryInterface or
// activation answers E_NOINTERFACE.
__CRT_UUID_DECL(orlu::winrt::IAppDisplayInfo, 0x1aeb1103, 0xe4d4, 0x41aa, 0xa4, 0xf6, 0xc4, 0xa2, 0x76, 0xe7, 0x9e, 0xac)
__CRT_UUID_DECL(orlu::winrt::IAppInfo, 0xcf7f59b3, 0x6a09, 0x4de8, 0xa6, 0xc0, 0x57, 0x92, 0xd5, 0x68, 0x80, 0xd1)
__CRT_UUID_DECL(orlu::winrt::IAdaptiveNotificationText, 0x46d4a3be, 0x609a, 0x4326, 0xa4, 0x0b, 0xbf, 0xde, 0x87, 0x20,
                0x34, 0xa3)
__CRT_UUID_DECL(orlu::winrt::INotificationBinding, 0xf29e4b85, 0x0370, 0x4ad3, 0xb4, 0xea, 0xda, 0x9e, 0x35, 0xe7, 0xea,
                0xbf)
__CRT_UUID_DECL(orlu::winrt::INotificationVisual, 0x68835b8e, 0xaa56, 0x4e11, 0x86, 0xd3, 0x5f, 0x9a, 0x69, 0x57, 0xbc,
                0x5b)
__CRT_UUID_DECL(orlu::winrt::INotification, 0x108037fe, 0xeb76, 0x4f82, 0x97, 0xbc, 0xda, 0x07, 0x53, 0x0a, 0x2e, 0x20)
__CRT_UUID_DECL(orlu::winrt::IUserNotification, 0xadf7e52f, 0x4e53, 0x42d5, 0x9c, 0x33, 0xeb, 0x5e, 0xa5, 0x15, 0xb2,
                0x3e)
__CRT_UUID_DECL(orlu::winrt::IUserNotificationListener, 0x62553e41, 0x8a06, 0x4cef, 0x82, 0x15, 0x60, 0x33, 0xa5, 0xbe,
                0x4b, 0x03)
__CRT_UUID_DECL(orlu::winrt::IUserNotificationListenerStatics, 0xff6123cf, 0x4386, 0x4aa3, 0xb7, 0x3d, 0xb8, 0x04, 0xe5,
                0xb6, 0x3b, 0x23)
__CRT_UUID_DECL(orlu::winrt::IKnownNotificationBindingsStatics, 0x79427bae, 0xa8b7, 0x4d58, 0x89, 0xea, 0x76, 0xa7, 0xb7,
                0xbc, 0xcd, 0xed)
// pinterface({bbe1fa4c-...};rc(Windows.UI.Notifications.AdaptiveNotificationText;{46d4a3be-609a-4326-a40b-bfde872034a3}))
__CRT_UUID_DECL(orlu::winrt::NotificationTextList, 0xb60de92b, 0x4e12, 0x55af, 0xb4, 0x2f, 0xaf, 0xe2, 0xd7, 0x0b, 0xa2,
                0x78)
// pinterface({bbe1fa4c-...};rc(Windows.UI.Notifications.UserNotification;{adf7e52f-4e53-42d5-9c33-eb5ea515b23e})),
// and IAsyncOperation`1 and its completion handler of that
__CRT_UUID_DECL(orlu::winrt::UserNotificationList, 0x5a08f98c, 0x8e45, 0x5705, 0xaf, 0x54, 0xf5, 0x41, 0x8e, 0x59, 0x83,
                0x92)
__CRT_UUID_DECL(orlu::winrt::UserNotificationListOperation, 0xbf7f3d3c, 0x230f, 0x54ea, 0xad, 0x74, 0x0c, 0xf6, 0xc5,
                0x5c, 0xd8, 0xd1)
__CRT_UUID_DECL(orlu::winrt::UserNotificationListHandler, 0x9e42ed08, 0x45b3, 0x5643, 0xb5, 0xc7, 0xb2, 0x16, 0xf5, 0x78,
                0x15, 0x94)
