/*
 * Keeps one 0/1 state and one tag per button, both sized from the constructor's count (a negative
 * count gives none). pintaBtn and hover change states only through set, which reports each real
 * change to onChange, so at most one element is lit.
 */
#include "shell/buttonbar.h"

namespace tarsel {

ButtonBarState::ButtonBarState(int count, ButtonBarRules rules)
    : rules_(rules), states_(qMax(0, count), 0), tags_(qMax(0, count)) {}

void ButtonBarState::setTag(int index, const QString& tag) {
    if (index >= 0 && index < tags_.size()) tags_[index] = tag;
}

QString ButtonBarState::tag(int index) const {
    return index >= 0 && index < tags_.size() ? tags_[index] : QString();
}

int ButtonBarState::state(int index) const {
    return index >= 0 && index < states_.size() ? states_[index] : 0;
}

int ButtonBarState::highlighted() const {
    for (int i = 0; i < states_.size(); ++i)
        if (states_[i] == 1) return i;
    return -1;
}

void ButtonBarState::set(int index, int value) {
    // An unchanged state fires no onChange, so repainting the lit button reports nothing.
    if (states_[index] == value) return;
    states_[index] = value;
    if (onChange) onChange(index, value);
}

void ButtonBarState::pintaBtn(int index) {
    // The others are cleared before the range and tag tests, so an index past the end or a refused
    // "NOMOSTRAR" element leaves nothing lit.
    for (int i = 0; i < states_.size(); ++i)
        if (i != index) set(i, 0);
    if (index < 0 || index >= states_.size()) return;  // no such element: all cleared
    if (states_[index] == 1) return;
    if (rules_.refusesTagNoMostrar && tags_[index] == kTagNoMostrar) return;
    set(index, 1);
}

void ButtonBarState::hover(int index) {
    if (rules_.hoverSkipsTagNo && tag(index) == kTagNo) return;
    pintaBtn(index);
}

}  // namespace tarsel
