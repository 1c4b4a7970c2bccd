// The Windows notification listener (Windows.UI.Notifications.Management) and the file-fed
// stand-in that ORLU_FAKE_NOTIFICATIONS selects for tests. The listener needs the user's
// permission (Settings › Privacy › Notifications) and, on Windows, an identity the system
// grants it to; without either its polls fail and are retried, without the class (Wine)
// there is no listener and the watcher ends.
// Notification watcher thread only: the listener joins its multithreaded apartment.
#include "feeds/notif.h"

#include <objbase.h>
#include <wincodec.h>

#include "core/env.h"
#include "core/files.h"
#include "platform/winrt_activation.h"
#include "platform/winrt_async.h"
#include "platform/winrt_notifications.h"
#include "platform/winrt_string.h"
#include "render/shell_image_win.h"

namespace orlu {
namespace {

// The app's icon: the shell's picture of the app at 128 px, scaled to 64 × 64 with
// high-quality cubic interpolation and copied into a zero-filled premultiplied BGRA buffer.
std::vector<uint8_t> shell_app_icon(std::string_view aumid) {
    auto image = load_shell_image("shell:AppsFolder\\" + std::string(aumid), 128);
    if (!image) return {};
    ComPtr<IWICImagingFactory> wic;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                wic.put_void())) ||
        !wic)
        return {};
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(wic->CreateBitmapScaler(scaler.put())) || !scaler) return {};
    // High-quality cubic (4) is newer than MinGW's headers and some imaging components;
    // where it is refused, Fant's resampling serves.
    constexpr auto HIGH_QUALITY_CUBIC = static_cast<WICBitmapInterpolationMode>(4);
    if (FAILED(scaler->Initialize(image->get(), NOTIFICATION_ICON_SIZE, NOTIFICATION_ICON_SIZE, HIGH_QUALITY_CUBIC)) &&
        FAILED(scaler->Initialize(image->get(), NOTIFICATION_ICON_SIZE, NOTIFICATION_ICON_SIZE,
                                  WICBitmapInterpolationModeFant)))
        return {};
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(wic->CreateFormatConverter(converter.put())) || !converter ||
        init_pbgra_converter(converter.get(), scaler.get()).is_error())
        return {};
    std::vector<uint8_t> pixels(NOTIFICATION_ICON_BYTES, 0);
    if (FAILED(converter->CopyPixels(nullptr, NOTIFICATION_ICON_STRIDE, static_cast<UINT>(pixels.size()), pixels.data())))
        return {};
    return pixels;
}

class WindowsNotificationListener final : public NotificationListener {
public:
    static std::unique_ptr<WindowsNotificationListener> create() {
        auto made = std::unique_ptr<WindowsNotificationListener>(new WindowsNotificationListener());
        auto statics = activation_factory_as<winrt::IUserNotificationListenerStatics>(
            winrt::USER_NOTIFICATION_LISTENER_CLASS);
        if (statics.is_error()) return nullptr;
        if (FAILED(statics.value()->get_Current(made->listener_.put())) || !made->listener_) return nullptr;
        if (auto bindings = activation_factory_as<winrt::IKnownNotificationBindingsStatics>(
                winrt::KNOWN_NOTIFICATION_BINDINGS_CLASS);
            bindings.is_ok())
            (void)bindings.value()->get_ToastGeneric(made->toast_generic_.put());
        if (!made->toast_generic_.get()) {
            auto name = HString::make(L"ToastGeneric");
            if (name.is_ok()) made->toast_generic_ = std::move(name.value());
        }
        return made;
    }

    bool refresh() override {
        items_.clear();
        ComPtr<winrt::UserNotificationListOperation> operation;
        if (FAILED(listener_->GetNotificationsAsync(winrt::NotificationKinds::Toast, operation.put())) || !operation)
            return false;
        auto list = wait_for_interface(operation.get());
        if (list.is_error()) return false;
        auto items = vector_items(list.value().get());
        if (items.is_error()) return false;
        items_ = std::move(items.value());
        return true;
    }

    size_t count() const override { return items_.size(); }

    std::optional<uint32_t> id(size_t index) const override {
        UINT32 value = 0;
        if (index >= items_.size() || FAILED(items_[index]->get_Id(&value))) return std::nullopt;
        return value;
    }

    ToastTexts texts(size_t index) override {
        ToastTexts toast;
        if (index >= items_.size()) return toast;
        winrt::IUserNotification* item = items_[index].get();
        ComPtr<winrt::IAppInfo> app;
        if (SUCCEEDED(item->get_AppInfo(app.put())) && app) {
            HString aumid;
            if (SUCCEEDED(app->get_AppUserModelId(aumid.put()))) toast.aumid = aumid.to_utf8();
            ComPtr<winrt::IAppDisplayInfo> display;
            HString name;
            if (SUCCEEDED(app->get_DisplayInfo(display.put())) && display && SUCCEEDED(display->get_DisplayName(name.put())))
                toast.app_name = name.to_utf8();
        }
        ComPtr<winrt::INotification> notification;
        ComPtr<winrt::INotificationVisual> visual;
        ComPtr<winrt::INotificationBinding> binding;
        ComPtr<winrt::NotificationTextList> elements;
        if (FAILED(item->get_Notification(notification.put())) || !notification ||
            FAILED(notification->get_Visual(visual.put())) || !visual ||
            FAILED(visual->GetBinding(toast_generic_.get(), binding.put())) || !binding ||
            FAILED(binding->GetTextElements(elements.put())) || !elements)
            return toast;
        UINT32 size = 0;
        if (FAILED(elements->get_Size(&size))) return toast;
        std::vector<std::string> texts;
        for (UINT32 i = 0; i < size; ++i) {
            ComPtr<winrt::IAdaptiveNotificationText> element;
            if (FAILED(elements->GetAt(i, element.put())) || !element) break; // reading stops here
            HString text;
            if (FAILED(element->get_Text(text.put()))) continue; // this element is left out
            texts.push_back(text.to_utf8());
        }
        toast.texts = std::move(texts);
        return toast;
    }

    std::vector<uint8_t> app_icon(std::string_view aumid) override { return shell_app_icon(aumid); }

private:
    WindowsNotificationListener() = default;
    WinRtApartment apartment_; // failure ignored: the activation then fails
    ComPtr<winrt::IUserNotificationListener> listener_;
    HString toast_generic_;
    std::vector<ComPtr<winrt::IUserNotification>> items_;
};

// Reads the toasts "present" from a file at every poll, so a test adds a toast by
// appending a line. The icon comes from the shell as it would for a real toast.
class FileNotificationListener final : public NotificationListener {
public:
    explicit FileNotificationListener(std::string path) : path_(std::move(path)) {
        (void)CoInitializeEx(nullptr, COINIT_MULTITHREADED); // for the shell's icons; never undone (thread lives on)
    }
    bool refresh() override {
        auto text = read_text_file(path_from_utf8(path_));
        toasts_ = text ? parse_fake_toasts(*text) : std::vector<FakeToast>{};
        return text.has_value();
    }
    size_t count() const override { return toasts_.size(); }
    std::optional<uint32_t> id(size_t index) const override {
        if (index >= toasts_.size()) return std::nullopt;
        return toasts_[index].id;
    }
    ToastTexts texts(size_t index) override { return index < toasts_.size() ? toasts_[index].toast : ToastTexts{}; }
    std::vector<uint8_t> app_icon(std::string_view aumid) override { return shell_app_icon(aumid); }

private:
    std::string path_;
    std::vector<FakeToast> toasts_;
};

} // namespace

std::unique_ptr<NotificationListener> create_notification_listener() {
    if (auto fake = env_var("ORLU_FAKE_NOTIFICATIONS"); fake && !fake->empty())
        return std::make_unique<FileNotificationListener>(*fake);
    return WindowsNotificationListener::create();
}

} // namespace orlu
