#pragma once
// A replaceable implementation that the engine reaches through a getter: the one a later
// layer installed at start-up (or a test), else the built-in default.

template <class T>
class TSeam {
public:
    explicit TSeam(T& fallback) : fallback_(&fallback), current_(&fallback) {}

    T& Get() const { return *current_; }
    // Installs `impl` (not owned) and returns the one it replaces; nullptr restores the
    // default (and the default is never returned).
    T* Set(T* impl)
    {
        T* old = current_ == fallback_ ? nullptr : current_;
        current_ = impl ? impl : fallback_;
        return old;
    }

private:
    T* fallback_;
    T* current_;
};
