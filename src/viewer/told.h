#pragma once
// A value of the graph window's state that tells one listener when it
// changes: set() is its only writer, and a write of the value held tells
// nobody. A copy (printing, export, a test) takes the value and no
// listener, so it never tells the screen; assigning keeps the listener of
// the one assigned to.
#include <functional>
#include <utility>

namespace tarsel::viewer {

template <class T>
class Told {
public:
    Told() = default;
    explicit Told(T value) : v_(std::move(value)) {}
    Told(const Told& o) : v_(o.v_) {}
    Told& operator=(const Told& o) {
        if (this != &o) set(o.v_);
        return *this;
    }

    // The one listener, told after each change (an empty one: nobody).
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

    const T& get() const { return v_; }
    operator const T&() const { return v_; }
    void set(const T& value) {
        if (v_ == value) return;
        v_ = value;
        if (listener_) listener_();
    }

private:
    T v_{};
    std::function<void()> listener_;
};

}  // namespace tarsel::viewer
