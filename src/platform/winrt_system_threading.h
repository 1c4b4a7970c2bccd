#pragma once
// Windows.System.Threading: the thread pool's RunAsync, a Windows Runtime source of
// asynchronous actions that every system (Wine included) has.
#include <windows.h>
#include <inspectable.h>

#include "platform/winrt_foundation.h"

namespace orlu::winrt {

inline constexpr wchar_t THREAD_POOL_CLASS[] = L"Windows.System.Threading.ThreadPool";

// Windows.System.Threading.WorkItemHandler
struct WorkItemHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncAction* operation) = 0;
};

enum class WorkItemPriority : int32_t { Low = -1, Normal = 0, High = 1 };
enum class WorkItemOptions : uint32_t { None = 0, TimeSliced = 1 };

// Windows.System.Threading.IThreadPoolStatics
struct IThreadPoolStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RunAsync(WorkItemHandler* handler, IAsyncAction** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE RunWithPriorityAsync(WorkItemHandler* handler, WorkItemPriority priority,
                                                           IAsyncAction** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE RunWithPriorityAndOptionsAsync(WorkItemHandler* handler,
                                                                     WorkItemPriority priority,
                                                                     WorkItemOptions options,
                                                                     IAsyncAction** operation) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::WorkItemHandler, 0x1d1a8b8b, 0xfa66, 0x414f, 0x9c, 0xbd, 0xb6, 0x5f, 0xc9, 0x9d, 0x17,
                0xfa)
__CRT_UUID_DECL(orlu::winrt::IThreadPoolStatics, 0xb6bf67dd, 0x84bd, 0x44f8, 0xac, 0x1c, 0x93, 0xeb, 0xcb, 0x9d,
                0xba, 0x91)
