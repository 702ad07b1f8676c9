#pragma once
// stdk::auto_ptr: the program's owning pointer for one heap object that a function creates
// and must free on every path. A program exception from the object's destructor is shown to
// the user and goes no further.

#include "platform/base/exception.h"

namespace stdk {

namespace detail {
void ShowDestructorFailure(const Exception& e);
}

template <class T>
class auto_ptr {
public:
    explicit auto_ptr(T* ptr = nullptr) : FPtr(ptr) {}
    // Foreign exceptions leave the destructor unchanged, as they do everywhere else.
    ~auto_ptr() noexcept(false)
    {
        if (!FPtr) return;
        T* ptr = FPtr;
        FPtr = nullptr;
        try {
            delete ptr;
        } catch (const Exception& e) {
            detail::ShowDestructorFailure(e);
        }
    }
    auto_ptr(const auto_ptr&) = delete;
    auto_ptr& operator=(const auto_ptr&) = delete;

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }

private:
    T* FPtr;
};

}  // namespace stdk
