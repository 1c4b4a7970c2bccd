#pragma once
// Windows.Foundation.Collections: the read-only vector, the iterable and its iterator, and
// the read-only map, as the feeds receive and pass them. Each instantiation's IID is
// declared once, beside the namespace that uses it (scripts/winrt-iid derives them):
//   IVectorView`1 {bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}   IIterable`1 {faa585ea-6214-4217-afda-7f46de5869b3}
//   IIterator`1   {6a79e863-4300-459a-9966-cbb660963ee1}   IMapView`2  {e480ce40-a338-4ada-adcf-272272e48cb9}
// Any thread that has initialised the Windows Runtime may use these.
#include <windows.h>
#include <inspectable.h>

#include <string>
#include <vector>

#include "platform/agile_object.h"
#include "platform/com_ptr.h"
#include "platform/win_error.h"
#include "platform/winrt_string.h"

namespace orlu::winrt {

template <typename T> struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, T* item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(T value, UINT32* index, boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, T* items, UINT32* actual) = 0;
};

template <typename T> struct IIterator : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Current(T* current) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean* has_current) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveNext(boolean* has_current) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, T* items, UINT32* actual) = 0;
};

template <typename T> struct IIterable : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE First(IIterator<T>** first) = 0;
};

template <typename K, typename V> struct IMapView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Lookup(K key, V* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE HasKey(K key, boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE Split(IMapView** first, IMapView** second) = 0;
};

using StringIterable = IIterable<HSTRING>;
using StringIterator = IIterator<HSTRING>;
using StringVectorView = IVectorView<HSTRING>;
// A device's or an item's property bag: names to boxed values.
using PropertyMapView = IMapView<HSTRING, IInspectable*>;

} // namespace orlu::winrt

__CRT_UUID_DECL(orlu::winrt::StringIterable, 0xe2fcc7c1, 0x3bfc, 0x5a0b, 0xb2, 0xb0, 0x72, 0xe7, 0x69, 0xd1, 0xcb, 0x7e)
__CRT_UUID_DECL(orlu::winrt::StringIterator, 0x8c304ebb, 0x6615, 0x50a4, 0x88, 0x29, 0x87, 0x9e, 0xcd, 0x44, 0x32, 0x36)
__CRT_UUID_DECL(orlu::winrt::StringVectorView, 0x2f13c006, 0xa03a, 0x5f69, 0xb0, 0x90, 0x75, 0xa4, 0x3e, 0x33, 0x42, 0x3e)
__CRT_UUID_DECL(orlu::winrt::PropertyMapView, 0xbb78502a, 0xf79d, 0x54fa, 0x92, 0xc9, 0x90, 0xc5, 0x03, 0x9f, 0xdf, 0x7e)

namespace orlu {

// The items of a vector of interfaces, owned, in order. An item that cannot be fetched
// ends the list there (what was read before it is kept); a vector whose size cannot be
// read is an error.
template <typename I> Result<std::vector<ComPtr<I>>> vector_items(winrt::IVectorView<I*>* vector) {
    if (!vector) return hresult_error(E_POINTER);
    UINT32 size = 0;
    TRY(check(vector->get_Size(&size)));
    std::vector<ComPtr<I>> items;
    items.reserve(size);
    for (UINT32 i = 0; i < size; ++i) {
        I* raw = nullptr;
        if (FAILED(vector->GetAt(i, &raw)) || !raw) break;
        items.push_back(ComPtr<I>::adopt(raw));
    }
    return items;
}

// The texts of a vector of strings, as UTF-8, under the same rules.
Result<std::vector<std::string>> vector_texts(winrt::StringVectorView* vector);

// Our own iterable of strings, for the calls that take a list of names (the additional
// properties of a device query). Agile; its iterators hold their own reference to it.
Result<ComPtr<winrt::StringIterable>> make_string_iterable(const std::vector<std::wstring>& texts);

} // namespace orlu
