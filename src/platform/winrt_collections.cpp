#include "platform/winrt_collections.h"

#include <memory>

namespace orlu {
namespace {

struct StringList {
    std::vector<HString> texts;
};

class StringListIterator final : public AgileObject<winrt::StringIterator> {
public:
    explicit StringListIterator(std::shared_ptr<const StringList> list) : list_(std::move(list)) {}

    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        if (!count || !iids) return E_POINTER;
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        if (!level) return E_POINTER;
        *level = BaseTrust;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Current(HSTRING* current) override {
        if (!current) return E_POINTER;
        *current = nullptr;
        if (position_ >= list_->texts.size()) return static_cast<HRESULT>(0x8000000B); // E_BOUNDS, newer than MinGW's headers
        return windows_duplicate_string(list_->texts[position_].get(), current); // the caller owns the copy
    }
    HRESULT STDMETHODCALLTYPE get_HasCurrent(boolean* has_current) override {
        if (!has_current) return E_POINTER;
        *has_current = position_ < list_->texts.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveNext(boolean* has_current) override {
        if (!has_current) return E_POINTER;
        if (position_ < list_->texts.size()) ++position_;
        *has_current = position_ < list_->texts.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 capacity, HSTRING* items, UINT32* actual) override {
        if (!actual || (capacity > 0 && !items)) return E_POINTER;
        UINT32 n = 0;
        while (n < capacity && position_ < list_->texts.size()) {
            HSTRING copy = nullptr;
            if (HRESULT hr = get_Current(&copy); FAILED(hr)) {
                for (UINT32 i = 0; i < n; ++i) windows_delete_string(items[i]);
                *actual = 0;
                return hr;
            }
            items[n++] = copy;
            ++position_;
        }
        *actual = n;
        return S_OK;
    }

private:
    std::shared_ptr<const StringList> list_;
    size_t position_ = 0;
};

class StringListIterable final : public AgileObject<winrt::StringIterable> {
public:
    explicit StringListIterable(std::shared_ptr<const StringList> list) : list_(std::move(list)) {}

    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        if (!count || !iids) return E_POINTER;
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        if (!level) return E_POINTER;
        *level = BaseTrust;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE First(winrt::StringIterator** first) override {
        if (!first) return E_POINTER;
        *first = new (std::nothrow) StringListIterator(list_);
        return *first ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const StringList> list_;
};

} // namespace

Result<std::vector<std::string>> vector_texts(winrt::StringVectorView* vector) {
    if (!vector) return hresult_error(E_POINTER);
    UINT32 size = 0;
    TRY(check(vector->get_Size(&size)));
    std::vector<std::string> texts;
    texts.reserve(size);
    for (UINT32 i = 0; i < size; ++i) {
        HString text;
        if (FAILED(vector->GetAt(i, text.put()))) break;
        texts.push_back(text.to_utf8());
    }
    return texts;
}

Result<ComPtr<winrt::StringIterable>> make_string_iterable(const std::vector<std::wstring>& texts) {
    auto list = std::make_shared<StringList>();
    for (const std::wstring& text : texts) list->texts.push_back(TRY(HString::make(text)));
    auto* iterable = new (std::nothrow) StringListIterable(std::move(list));
    if (!iterable) return hresult_error(E_OUTOFMEMORY);
    return ComPtr<winrt::StringIterable>::adopt(iterable);
}

} // namespace orlu
