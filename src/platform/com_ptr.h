#pragma once
// An owning COM interface pointer: releases on destruction, AddRefs on copy.
#include <unknwn.h>

#include <utility>

namespace orlu {

template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes ownership of a reference the caller already holds.
    static ComPtr adopt(T* raw) {
        ComPtr p;
        p.raw_ = raw;
        return p;
    }
    ComPtr(const ComPtr& other) : raw_(other.raw_) {
        if (raw_) raw_->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(raw_, other.raw_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset() {
        if (raw_) std::exchange(raw_, nullptr)->Release();
    }
    T* get() const { return raw_; }
    T* operator->() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    // For out-parameters: releases what was held and hands out the slot.
    T** put() {
        reset();
        return &raw_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    T* detach() { return std::exchange(raw_, nullptr); }

    template <typename U> HRESULT query(ComPtr<U>& out) const {
        if (!raw_) return E_POINTER;
        return raw_->QueryInterface(__uuidof(U), out.put_void());
    }

private:
    T* raw_ = nullptr;
};

} // namespace orlu
