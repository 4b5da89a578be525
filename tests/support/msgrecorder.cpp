/*
 * Implements the scripted answers and two recorders. Every presenter call first hands the box to
 * the subclass's record and then returns the next scripted answer. LineRecorder stores each box as
 * a pipe-separated line, and BoxRecorder stores it as a ShownBox.
 */
#include "support/msgrecorder.h"

namespace tarsel::test {

int ScriptedPresenter::message(const QString& text, int style, const QString& title) {
    record(Kind::Message, style, title, text);
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no answers left, style 36 gets questionAnswer and style 0 gets kAnswerOk.
    return (style == 20 || style == 36) ? questionAnswer : kAnswerOk;
}

QString ScriptedPresenter::input(const QString& text, const QString& title) {
    record(Kind::Input, 0, title, text);
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

QString ScriptedPresenter::choice(const QString& text, const QString& title, const QStringList&) {
    record(Kind::Choice, 0, title, text);
    // The offered list is ignored and nothing is chosen.
    return QString();
}

void LineRecorder::record(Kind kind, int style, const QString& title, const QString& text) {
    switch (kind) {
    // arg(style) fills %1, then arg(title, text) fills %2 and %3: style 48, title "T", text "x"
    // gives "48|T|x".
    case Kind::Message: boxes << QStringLiteral("%1|%2|%3").arg(style).arg(title, text); break;
    case Kind::Input: boxes << QStringLiteral("input|%1|%2").arg(title, text); break;
    case Kind::Choice: boxes << QStringLiteral("choice|%1|%2").arg(title, text); break;
    }
}

QStringList LineRecorder::texts() const {
    QStringList out;
    for (const QString& b : boxes)
        if (!b.startsWith(QLatin1String("input|")) && !b.startsWith(QLatin1String("choice|")))
            out << b.section(QLatin1Char('|'), 2);
    return out;
}

void BoxRecorder::record(Kind kind, int style, const QString& title, const QString& text) {
    // `input` is true for input boxes and choices alike, `choice` only for choices.
    boxes.push_back({text, style, title, kind != Kind::Message, kind == Kind::Choice});
}

QStringList BoxRecorder::texts() const {
    QStringList out;
    for (const ShownBox& b : boxes) out << b.text;
    return out;
}

int BoxRecorder::inputCount() const {
    int n = 0;
    // Choices are left out: only boxes with input true and choice false count.
    for (const ShownBox& b : boxes) n += (b.input && !b.choice) ? 1 : 0;
    return n;
}

}  // namespace tarsel::test
