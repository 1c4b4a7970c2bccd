#pragma once
// Windows.Storage.Streams: the stream reference a media session's thumbnail comes as (the
// stream itself is only handed on, to the imaging component, as a COM stream, so its
// interface is declared without methods), and the buffer and data writer that carry the
// recognition worker's pixels into a software bitmap. IIDs and method order from the
// published metadata.
#include <windows.h>
#include <inspectable.h>

#include "platform/winrt_foundation.h"

namespace orlu::winrt {

inline constexpr wchar_t DATA_WRITER_CLASS[] = L"Windows.Storage.Streams.DataWriter";

// Windows.Storage.Streams.IRandomAccessStreamWithContentType (opaque here)
struct IRandomAccessStreamWithContentType : IInspectable {};

using StreamOperation = IAsyncOperation<IRandomAccessStreamWithContentType*>;
using StreamCompletedHandler = AsyncOperationCompletedHandler<IRandomAccessStreamWithContentType*>;

// Windows.Storage.Streams.IRandomAccessStreamReference
struct IRandomAccessStreamReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(StreamOperation** operation) = 0;
};

// Windows.Storage.Streams.IBuffer
struct IBuffer : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;
};

// Windows.Storage.Streams.IDataWriter; only WriteBytes and DetachBuffer are called, the
// others hold their places in the table.
struct IDataWriter : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_UnstoredBufferLength(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UnicodeEncoding(int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UnicodeEncoding(int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ByteOrder(int32_t* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ByteOrder(int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteByte(BYTE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBytes(UINT32 size, BYTE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBuffer(IBuffer* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBufferRange(IBuffer* buffer, UINT32 start, UINT32 count) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBoolean(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteGuid(GUID value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt16(INT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt32(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt64(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt16(UINT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt32(UINT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt64(UINT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteSingle(FLOAT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDouble(DOUBLE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDateTime(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteTimeSpan(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteString(HSTRING value, UINT32* code_unit_count) = 0;
    virtual HRESULT STDMETHODCALLTYPE MeasureString(HSTRING value, UINT32* code_unit_count) = 0;
    virtual HRESULT STDMETHODCALLTYPE StoreAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachBuffer(IBuffer** buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachStream(IInspectable** stream) = 0;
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
__CRT_UUID_DECL(orlu::winrt::IBuffer, 0x905a0fe0, 0xbc53, 0x11df, 0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda)
__CRT_UUID_DECL(orlu::winrt::IDataWriter, 0x64b89265, 0xd341, 0x4922, 0xb3, 0x8a, 0xdd, 0x4a, 0xf8, 0x80, 0x8c, 0x4e)
