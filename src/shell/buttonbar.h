#pragma once
// The highlight logic of a window's button bar: an array of hot areas
// `MiBtn`, at most one of them highlighted. `PintaBtn(i)` lights element i
// and clears every other; an index without an element (99) clears all.
// Windows differ in two tests: whether a hover skips elements tagged "NO",
// and whether PintaBtn refuses elements tagged "NOMOSTRAR".
#include <QString>
#include <QVector>
#include <functional>

namespace tarsel {

inline const QString kTagNo = QStringLiteral("NO");
inline const QString kTagNoMostrar = QStringLiteral("NOMOSTRAR");
inline constexpr int kNoButton = 99;

struct ButtonBarRules {
    bool hoverSkipsTagNo = false;      // MiBtn_MouseMove tests Tag "NO"
    bool refusesTagNoMostrar = false;  // PintaBtn tests Tag "NOMOSTRAR"
};

class ButtonBarState {
public:
    ButtonBarState(int count, ButtonBarRules rules);

    int count() const { return states_.size(); }
    void setTag(int index, const QString& tag);
    QString tag(int index) const;

    // PintaBtn(Index).
    void pintaBtn(int index);
    // MiBtn_MouseMove(Index).
    void hover(int index);
    // Form_MouseMove / barraTop_MouseMove: PintaBtn(99).
    void clear() { pintaBtn(kNoButton); }

    // 0 normal, 1 highlighted; 0 for an index without an element.
    int state(int index) const;
    // The highlighted element, or -1.
    int highlighted() const;

    // Called for each element whose state changes (index, new state).
    std::function<void(int, int)> onChange;

private:
    void set(int index, int value);
    ButtonBarRules rules_;
    QVector<int> states_;
    QVector<QString> tags_;
};

}  // namespace tarsel
