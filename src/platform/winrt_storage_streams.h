#pragma once
// Windows.Storage.Streams: the stream reference a media session's thumbnail comes as. The
// stream itself is only handed on (to the imaging component, as a COM stream), so its
// interface is declared without methods.
#include <windows.h>
#include <inspectable.h>

#include "platform/winrt_foundation.h"

namespace orlu::winrt {

// Windows.Storage.Streams.IRandomAccessStreamWithContentType (opaque here)
struct IRandomAccessStreamWithContentType : IInspectable {};

using StreamOperation = IAsyncOperation<IRandomAccessStreamWithContentType*>;
using StreamCompletedHandler = AsyncOperationCompletedHandler<IRandomAccessStreamWithContentType*>;

// Windows.Storage.Streams.IRandomAccessStreamReference
struct IRandomAccessStreamReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(StreamOperation** operation) = 0;
};

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::IRandomAccessStreamWithContentType, 0xcc254827, 0x4b3d, 0x438f, 0x92, 0x32, 0x10, 0xc7,
                0x6b, 0xc7, 0xe0, 0x38)
__CRT_UUID_DECL(orlu::winrt::IRandomAccessStreamReference, 0x33ee3134, 0x1dd6, 0x4e3a, 0x80, 0x67, 0xd1, 0xc1, 0x62,
                0xe8, 0x64, 0x2b)
__CRT_UUID_DECL(orlu::winrt::StreamOperation, 0xc4a57c5e, 0x32b0, 0x55b3, 0xad, 0x13, 0xce, 0x1c, 0x23, 0x04, 0x1e,
                0xd6)
__CRT_UUID_DECL(orlu::winrt::StreamCompletedHandler, 0x3dddecf4, 0x1d39, 0x58e8, 0x83, 0xb1, 0xdb, 0xed, 0x54, 0x1c,
                0x7f, 0x35)
