#pragma once
// Reference-counted COM objects that implement one interface. ComObject answers for
// IUnknown, the interface and any marker interfaces named after it, and for IInspectable
// when the interface is a Windows Runtime one (derived from IInspectable), as every
// runtime object must; AgileObject adds IAgileObject: the base of the objects this
// program hands to the system (completion handlers, work items, the lists of names),
// which may be called on any thread and outlive the call that made them. Both start with
// one reference.
#include <inspectable.h>
#include <objidl.h>
#include <unknwn.h>

#include <atomic>
#include <type_traits>

namespace orlu {

template <typename Interface, typename... Markers> class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface) || is_inspectable(iid) ||
            ((iid == __uuidof(Markers)) || ...)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    static bool is_inspectable(REFIID iid) {
        if constexpr (std::is_base_of_v<IInspectable, Interface>) return iid == __uuidof(IInspectable);
        else return false;
    }

    std::atomic<ULONG> references_{1};
};

template <typename Interface> using AgileObject = ComObject<Interface, IAgileObject>;

} // namespace orlu
