#include "platform/winrt_activation.h"
#include "platform/agile_object.h"
#include "platform/winrt_async.h"
#include "platform/winrt_string.h"
#include "platform/winrt_system_threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace orlu {
using InspectableOperation = winrt::IAsyncOperation<IInspectable*>;
using InspectableHandler = winrt::AsyncOperationCompletedHandler<IInspectable*>;
} // namespace orlu

// A stand-in instantiation for the scripted operation above; IInspectable* is no real
// result type of any system operation, so these IIDs name nothing but the test's own.
__CRT_UUID_DECL(orlu::InspectableOperation, 0x6f0e3f5a, 0x5b1c, 0x4d0e, 0x9a, 0x51, 0x3c, 0x2e, 0x77, 0x10, 0x4b, 0x01)
__CRT_UUID_DECL(orlu::InspectableHandler, 0x6f0e3f5a, 0x5b1c, 0x4d0e, 0x9a, 0x51, 0x3c, 0x2e, 0x77, 0x10, 0x4b, 0x02)

namespace orlu {
namespace {

TEST(HString, RoundTripsTextWithEmbeddedNullsAndLoneSurrogates) {
    std::wstring text(L"a\0b\xD83D\xDE00", 5);
    auto made = HString::make(text);
    ASSERT_TRUE(made.is_ok()) << made.error().describe();
    EXPECT_EQ(made->view(), text);
    EXPECT_EQ(made->to_utf8(), std::string("a\0b\xF0\x9F\x98\x80", 7));

    auto copy = made->duplicate();
    ASSERT_TRUE(copy.is_ok());
    EXPECT_EQ(copy->view(), text);

    auto lone = HString::make(L"x\xD800");
    ASSERT_TRUE(lone.is_ok());
    EXPECT_EQ(lone->to_utf8(), "x\xEF\xBF\xBD");

    auto persian = HString::from_utf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
    ASSERT_TRUE(persian.is_ok());
    EXPECT_EQ(persian->view(), L"\x0633\x0644\x0627\x0645");

    auto empty = HString::make(L"");
    ASSERT_TRUE(empty.is_ok());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(empty->view(), L"");

    HString moved = std::move(made.value());
    EXPECT_EQ(moved.view(), text);
    EXPECT_EQ(made->get(), nullptr);
}

// Wine's ntdll exports its version; Windows' has no such export.
bool running_under_wine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void missing_classes_fail();

TEST(Activation, AClassThatDoesNotExistFailsWithAnHresult) {
    // Workers join the multithreaded apartment on threads of their own; the test's main
    // thread may already be single-threaded from other tests.
    std::thread([] { missing_classes_fail(); }).join();
}

void missing_classes_fail() {
    WinRtApartment apartment;
    ASSERT_TRUE(apartment.status().is_ok());
    std::vector<const wchar_t*> names{L"Orlu.No.Such.Class", L""};
    // Every current Windows has the HTTP client and the media session manager; Wine has
    // neither, and the features that use them fall back there.
    if (running_under_wine())
        names.insert(names.end(), {L"Windows.Web.Http.HttpClient",
                                   L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager"});
    for (const wchar_t* name : names) {
        auto factory = activation_factory(name);
        ASSERT_TRUE(factory.is_error()) << name;
        EXPECT_TRUE(FAILED(static_cast<HRESULT>(factory.error().code))) << factory.error().describe();
        auto instance = activate_instance(name);
        ASSERT_TRUE(instance.is_error()) << name;
        EXPECT_TRUE(FAILED(static_cast<HRESULT>(instance.error().code)));
    }
}

TEST(Activation, AgileFactoriesAreLookedUpOnce) {
    WinRtApartment apartment;
    auto first = activation_factory_as<winrt::IThreadPoolStatics>(winrt::THREAD_POOL_CLASS);
    ASSERT_TRUE(first.is_ok()) << first.error().describe();
    auto second = activation_factory(winrt::THREAD_POOL_CLASS);
    ASSERT_TRUE(second.is_ok());
    ComPtr<IAgileObject> agile;
    if (FAILED(second.value().query(agile))) GTEST_SKIP() << "this system's thread pool factory is not agile";
    auto third = activation_factory(winrt::THREAD_POOL_CLASS);
    ASSERT_TRUE(third.is_ok());
    EXPECT_EQ(second.value().get(), third.value().get());
    // Asking for an interface the factory does not have fails cleanly.
    auto wrong = activation_factory_as<IAsyncInfo>(winrt::THREAD_POOL_CLASS);
    EXPECT_TRUE(wrong.is_error());
}

class WorkItem final : public AgileObject<winrt::WorkItemHandler> {
public:
    explicit WorkItem(std::function<HRESULT()> body) : body_(std::move(body)) {}
    HRESULT STDMETHODCALLTYPE Invoke(winrt::IAsyncAction*) override { return body_(); }

private:
    std::function<HRESULT()> body_;
};

Result<ComPtr<winrt::IAsyncAction>> start_on_thread_pool(std::function<HRESULT()> body) {
    auto pool = TRY(activation_factory_as<winrt::IThreadPoolStatics>(winrt::THREAD_POOL_CLASS));
    auto item = ComPtr<winrt::WorkItemHandler>::adopt(new WorkItem(std::move(body)));
    ComPtr<winrt::IAsyncAction> action;
    HRESULT hr = pool->RunAsync(item.get(), action.put());
    return check_interface(hr, std::move(action));
}

TEST(AsyncWait, WaitsForARealActionAndReportsItsError) {
    WinRtApartment apartment;
    std::atomic<bool> ran{false};
    auto action = start_on_thread_pool([&] {
        Sleep(50);
        ran = true;
        return S_OK;
    });
    ASSERT_TRUE(action.is_ok()) << action.error().describe();
    auto done = wait_for_completion(action.value().get());
    // Wine's thread pool runs the item but its action takes no completion handler.
    if (done.is_error() && done.error().code == E_NOTIMPL) GTEST_SKIP() << "the action cannot be waited for here";
    ASSERT_TRUE(done.is_ok()) << done.error().describe();
    EXPECT_TRUE(ran);

    auto failing = start_on_thread_pool([] { return E_ACCESSDENIED; });
    ASSERT_TRUE(failing.is_ok());
    auto failed = wait_for_completion(failing.value().get());
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().code, E_ACCESSDENIED);
}

// An operation under the test's control: it finishes when told to, from another thread,
// or inside put_Completed when it has already finished.
class ScriptedOperation final : public InspectableOperation, public IAsyncInfo {
public:
    ScriptedOperation(AsyncStatus outcome, HRESULT error, IInspectable* result)
        : outcome_(outcome), error_(error), result_(result) {}

    void finish() {
        status_ = outcome_;
        if (handler_) handler_->Invoke(this, outcome_);
    }
    bool cancelled() const { return cancelled_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IInspectable) || iid == __uuidof(InspectableOperation)) {
            *out = static_cast<InspectableOperation*>(this);
        } else if (iid == __uuidof(IAsyncInfo)) {
            *out = static_cast<IAsyncInfo*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE put_Completed(InspectableHandler* handler) override {
        handler_ = ComPtr<InspectableHandler>::adopt(handler);
        handler->AddRef();
        if (status_ != AsyncStatus::Started) handler->Invoke(this, status_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Completed(InspectableHandler**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetResults(IInspectable** result) override {
        *result = result_;
        if (result_) result_->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) override {
        *code = status_ == AsyncStatus::Error ? error_ : S_OK;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() override {
        cancelled_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

private:
    std::atomic<ULONG> references_{1};
    std::atomic<AsyncStatus> status_{AsyncStatus::Started};
    AsyncStatus outcome_;
    HRESULT error_;
    IInspectable* result_;
    ComPtr<InspectableHandler> handler_;
    std::atomic<bool> cancelled_{false};
};

TEST(AsyncWait, EndsAsTheOperationEnded) {
    ComPtr<IInspectable> some_object;
    auto factory = activation_factory(winrt::THREAD_POOL_CLASS);
    ASSERT_TRUE(factory.is_ok());
    factory.value().query(some_object);

    struct Case {
        AsyncStatus outcome;
        HRESULT error;
        bool has_result;
        bool finished_before_wait;
        HRESULT expected; // S_OK for success
    } cases[] = {
        {AsyncStatus::Completed, S_OK, true, false, S_OK},
        {AsyncStatus::Completed, S_OK, true, true, S_OK},
        {AsyncStatus::Error, E_ACCESSDENIED, false, false, E_ACCESSDENIED},
        {AsyncStatus::Error, S_OK, false, false, E_FAIL}, // an error without its code is still one
        {AsyncStatus::Canceled, S_OK, false, false, HRESULT_FROM_WIN32(ERROR_CANCELLED)},
        {AsyncStatus::Completed, S_OK, false, false, E_POINTER}, // success without a result
    };
    for (const auto& c : cases) {
        auto operation =
            ComPtr<ScriptedOperation>::adopt(new ScriptedOperation(c.outcome, c.error, c.has_result ? some_object.get() : nullptr));
        std::thread finisher;
        if (c.finished_before_wait) {
            operation->finish();
        } else {
            finisher = std::thread([op = operation] {
                Sleep(20);
                op->finish();
            });
        }
        auto result = wait_for_interface<IInspectable>(operation.get());
        if (finisher.joinable()) finisher.join();
        if (c.expected == S_OK) {
            ASSERT_TRUE(result.is_ok()) << result.error().describe();
            EXPECT_EQ(result.value().get(), some_object.get());
        } else {
            ASSERT_TRUE(result.is_error());
            EXPECT_EQ(result.error().code, c.expected);
        }
    }
}

TEST(AsyncWait, ATimedOutWaitCancelsTheOperation) {
    auto operation = ComPtr<ScriptedOperation>::adopt(new ScriptedOperation(AsyncStatus::Completed, S_OK, nullptr));
    auto result = wait_for_completion(static_cast<InspectableOperation*>(operation.get()), 50);
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().code, HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_TRUE(operation->cancelled());
    // The handler outlives the wait: finishing later is harmless.
    operation->finish();
}

} // namespace
} // namespace orlu
