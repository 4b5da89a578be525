#pragma once
// Message presenters for tests: every box the code shows is recorded, and
// answered as the test scripted it. LineRecorder keeps each box as one
// line of text, BoxRecorder as a record with its fields.
#include "platform/messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace tarsel::test {

// The answers: message boxes take `answers` in order, then
// `questionAnswer` for a Yes/No question (styles 20 and 36) and OK for any
// other box; input boxes take `inputs` in order, then ""; a choice is "".
class ScriptedPresenter : public MessagePresenter {
public:
    std::deque<int> answers;
    int questionAnswer = kAnswerOk;
    QStringList inputs;

    int message(const QString& text, int style, const QString& title) override;
    QString input(const QString& text, const QString& title) override;
    QString choice(const QString& text, const QString& title, const QStringList&) override;

protected:
    enum class Kind { Message, Input, Choice };
    virtual void record(Kind kind, int style, const QString& title, const QString& text) = 0;
};

// Each box as "style|title|text"; an input box as "input|title|text", a
// choice as "choice|title|text".
class LineRecorder : public ScriptedPresenter {
public:
    QStringList boxes;
    // The texts of the message boxes (inputs and choices left out).
    QStringList texts() const;

protected:
    void record(Kind kind, int style, const QString& title, const QString& text) override;
};

struct ShownBox {
    QString text;
    int style = 0;  // 0 for an input box or a choice
    QString title;
    bool input = false;   // an input box or a choice
    bool choice = false;  // a choice
};

class BoxRecorder : public ScriptedPresenter {
public:
    QList<ShownBox> boxes;
    // The texts of every box, in order.
    QStringList texts() const;
    // How many input boxes were shown.
    int inputCount() const;

protected:
    void record(Kind kind, int style, const QString& title, const QString& text) override;
};

}  // namespace tarsel::test
