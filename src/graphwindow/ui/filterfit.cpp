#include "graphwindow/ui/filterfit.h"

#include "shell/periodtext.h"
#include "shell/ui/fittext.h"
#include "viewer/configperiods.h"
#include "viewer/profiles.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace tarsel::viewer::ui {
namespace {

constexpr int kMinPixels = 8;
// A line edit keeps 2 pixels of margin on each side and 1 for the cursor.
constexpr int kEditMargins = 2 * 2 + 1;

// Every period text the locale can show: each month with the widest
// digits.
QStringList periodSamples() {
    QStringList out;
    for (int month = 1; month <= 12; ++month)
        out << period::displayText(QDateTime(QDate(2028, month, 28), QTime(20, 58), Qt::UTC));
    return out;
}

void fitFont(QWidget* w, const QStringList& texts, int room) {
    QList<int> widths;
    for (int i = 0; i < texts.size(); ++i) widths << room;
    // From the panel's font each time, so a later fit may grow again.
    const QFont base = w->parentWidget() ? w->parentWidget()->font() : w->font();
    w->setFont(tarsel::ui::fitTexts(base, texts, widths, 1, kMinPixels).font);
}

}  // namespace

FilterFit::FilterFit(GraphControls& c, QObject* parent) : QObject(parent), c_(c) {
    // A text put in by the program (a listed, chosen or saved entry) shows
    // from its start; what the user types is left alone.
    if (QLineEdit* e = c_.txtProfile->lineEdit())
        connect(e, &QLineEdit::textChanged, this, [e] {
            if (!e->isModified()) e->setCursorPosition(0);
        });
    fit();
}

int FilterFit::textRoom(const QLineEdit* box) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    const QMargins m = box->textMargins();
    return r.width() - m.left() - m.right() - kEditMargins;
}

int FilterFit::textRoom(const QComboBox* box) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.editable = true;
    opt.frame = box->hasFrame();
    const QRect r = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    return r.width() - kEditMargins;
}

void FilterFit::fit() {
    const QStringList periods = periodSamples();
    const int room = std::min(textRoom(c_.txtFrom), textRoom(c_.txtTo));
    fitFont(c_.txtFrom, periods, room);
    c_.txtTo->setFont(c_.txtFrom->font());
    fitFont(c_.txtProfile, {defaultProfileEntry()}, textRoom(c_.txtProfile));
    // A configuration period with the widest digits. In a narrow panel the
    // smallest font still leaves out the seconds (nearly always ":00"); the
    // open list is as wide as its texts, so there every period shows whole.
    const QString widest = entryText(QDateTime(QDate(2028, 8, 28), QTime(20, 58, 58), Qt::UTC));
    fitFont(c_.txtNetwork, {widest}, textRoom(c_.txtNetwork));
    c_.txtNetwork->view()->setMinimumWidth(QFontMetrics(c_.txtNetwork->font()).horizontalAdvance(widest) +
                                           c_.txtNetwork->width() - textRoom(c_.txtNetwork));
    for (QLineEdit* e : {c_.txtFrom, c_.txtTo, c_.txtProfile->lineEdit()})
        if (e) e->setCursorPosition(0);
}

}  // namespace tarsel::viewer::ui
