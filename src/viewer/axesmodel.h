#pragma once
// The graph window's Y axes: how many the selected units use and their
// units (as the last drawing assigned them), each axis's minimum, maximum
// and increment as drawn with the texts of its settings boxes, and the axes
// kept when zoom or delete mode began. Its setters are its only writers,
// and each setter that changes a value tells the one listener (the window's
// controller, which has the settings panel's axis boxes show them), so no
// command has to show the axes after it ran.
//
// A copy (printing, export, a test) takes the values and no listener: it
// never tells the screen.
#include "viewer/plotgeometry.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>

namespace tarsel::viewer {

// The texts of one Y axis's boxes in the settings panel: minimum, maximum
// and increment as the user typed them or as the last applied values were
// written. They are a fact of their own: a typed text becomes the drawn
// axis only when it is applied (the panel's close, the start of a zoom),
// and it keeps the user's notation ("1,5", "010") that the saved profile
// stores as it stands.
struct AxisTexts {
    QString min, max, inc;
    bool operator==(const AxisTexts&) const = default;
};

class AxesModel {
public:
    // The drawn axes when zoom or delete mode began.
    struct Saved {
        float min = 0, max = 0, inc = 0;
        bool operator==(const Saved&) const = default;
    };

    AxesModel() = default;
    // Values only: a copy has no listener, and assigning keeps this one's.
    AxesModel(const AxesModel& o) : v_(o.v_) {}
    AxesModel& operator=(const AxesModel& o) {
        if (this != &o) write(o.v_);
        return *this;
    }

    // The one listener, told after each change (an empty one: nobody).
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // ---- the unit assignment ----------------------------------------------------
    int count() const { return v_.count; }
    const std::array<QString, kAxisSlots>& units() const { return v_.units; }
    void setCount(int n) { change([&](Values& v) { v.count = n; }); }
    void setUnit(int k, const QString& unit) { change([&](Values& v) { v.units[size_t(k)] = unit; }); }
    void setUnits(int n, const std::array<QString, kAxisSlots>& units) {
        change([&](Values& v) {
            v.count = n;
            v.units = units;
        });
    }

    // ---- the axes as drawn and their boxes -----------------------------------------
    float min(int k) const { return v_.min[size_t(k)]; }
    float max(int k) const { return v_.max[size_t(k)]; }
    float inc(int k) const { return v_.inc[size_t(k)]; }
    const AxisTexts& texts(int k) const { return v_.texts[size_t(k)]; }
    // Axis k and the texts of its boxes, written together, so a value never
    // changes behind its box.
    void set(int k, float mn, float mx, float inc, AxisTexts texts) {
        change([&](Values& v) { put(v, k, mn, mx, inc, std::move(texts)); });
    }
    // The boxes' texts alone, as typed: they become the drawn axis when they
    // are applied.
    void setTexts(int k, AxisTexts texts) { change([&](Values& v) { v.texts[size_t(k)] = std::move(texts); }); }
    // Axes 0..3 to one minimum, maximum and increment and their boxes to one
    // set of texts (one change).
    void reset(float mn, float mx, float inc, const AxisTexts& texts) {
        change([&](Values& v) {
            for (int k = 0; k < kMaxAxes; ++k) put(v, k, mn, mx, inc, texts);
        });
    }

    // ---- kept at zoom or delete ------------------------------------------------
    void save() {
        change([](Values& v) {
            for (int k = 0; k < kMaxAxes; ++k) v.saved[size_t(k)] = {v.min[size_t(k)], v.max[size_t(k)], v.inc[size_t(k)]};
        });
    }
    const Saved& saved(int k) const { return v_.saved[size_t(k)]; }

private:
    struct Values {
        int count = 1;
        std::array<QString, kAxisSlots> units{};
        AxisValues min{}, max{}, inc{};
        std::array<AxisTexts, kMaxAxes> texts{};
        std::array<Saved, kMaxAxes> saved{};
        bool operator==(const Values&) const = default;
    };
    static void put(Values& v, int k, float mn, float mx, float inc, AxisTexts texts) {
        v.min[size_t(k)] = mn;
        v.max[size_t(k)] = mx;
        v.inc[size_t(k)] = inc;
        v.texts[size_t(k)] = std::move(texts);
    }
    template <class F>
    void change(F&& f) {
        Values next = v_;
        f(next);
        write(next);
    }
    void write(const Values& next) {
        if (v_ == next) return;
        v_ = next;
        if (listener_) listener_();
    }

    Values v_;
    std::function<void()> listener_;
};

}  // namespace tarsel::viewer
