/*
 * Builds the calibration panel: one caption and box per probe, plus READ, WRITE and decimal-point
 * buttons. READ fills the boxes from readCalibration and enables WRITE once a read is complete.
 * WRITE hands the box texts to writeCalibration with the system locale and a callback that runs
 * pending events. Both share working_, which refuses a click while either runs. The symbol button
 * shows the context's decimal separator.
 */
#include "devicelink/ui/calibrationpanel.h"

#include "devicelink/services/calibration.h"
#include "devicelink/services/numbertext.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/general.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tarsel {

CalibrationPanel::CalibrationPanel(QWidget* parent) : QGroupBox(QStringLiteral("CAL"), parent) {
    setObjectName(QStringLiteral("FrameCal"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kCalibrationProbes; ++i) {
        auto* caption = new QLabel(calibrationCaption(i), this);
        caption->setTextFormat(Qt::PlainText);
        CAL[i] = new QLineEdit(this);
        CAL[i]->setObjectName(QStringLiteral("CAL%1").arg(i));
        CAL[i]->setMaximumWidth(90);
        // Probes fill columns of four rows. Probe i sits in row i % 4, with its caption in column
        // (i / 4) * 2 and its box beside it. Probe 5, for example, uses row 1, columns 2 and 3.
        grid->addWidget(caption, i % 4, (i / 4) * 2);
        grid->addWidget(CAL[i], i % 4, (i / 4) * 2 + 1);
    }
    btnCalRead = new QPushButton(QStringLiteral("READ"), this);
    btnCalRead->setObjectName(QStringLiteral("btnCalRead"));
    BTNCALWRITE = new QPushButton(QStringLiteral("WRITE"), this);
    BTNCALWRITE->setObjectName(QStringLiteral("BTNCALWRITE"));
    // WRITE starts disabled. In this panel it is enabled only after a complete read and never
    // disabled again.
    BTNCALWRITE->setEnabled(false);
    btnSymbol = new QPushButton(QStringLiteral("Which one is the symbol I must to use?"), this);
    btnSymbol->setObjectName(QStringLiteral("btnSymbol"));
    warning_ = new QLabel(QStringLiteral("This is a non validated software module. Please use it carefully. It's "
                                         "mandatory use your region caracter to set the decimal point."),
                          this);
    warning_->setTextFormat(Qt::PlainText);
    warning_->setWordWrap(true);
    grid->addWidget(btnCalRead, 0, 4);
    grid->addWidget(BTNCALWRITE, 1, 4);
    grid->addWidget(btnSymbol, 4, 0, 1, 5);
    grid->addWidget(warning_, 5, 0, 1, 5);

    connect(btnCalRead, &QPushButton::clicked, this, &CalibrationPanel::btnCalRead_Click);
    connect(BTNCALWRITE, &QPushButton::clicked, this, &CalibrationPanel::BTNCALWRITE_Click);
    connect(btnSymbol, &QPushButton::clicked, this, &CalibrationPanel::btnSymbol_Click);
}

void CalibrationPanel::btnCalRead_Click() {
    if (working_) return;
    working_ = true;
    QPointer<CalibrationPanel> self(this);
    const CalibrationRead read = readCalibration();
    // readCalibration may run events. If the panel was deleted during it, the method stops before
    // touching working_ or the boxes.
    if (!self) return;
    working_ = false;
    // Every box is filled even after an incomplete read; only WRITE's enabling waits for a
    // complete one.
    for (int i = 0; i < kCalibrationProbes; ++i) CAL[i]->setText(singleText(read.values[i]));
    platformMessage(calibrationReadMessage(read));
    if (self && read.complete) BTNCALWRITE->setEnabled(true);
}

void CalibrationPanel::BTNCALWRITE_Click() {
    if (working_) return;
    working_ = true;
    std::array<QString, kCalibrationProbes> texts;
    // The texts are copied before writing starts, so edits typed during the write's waits do not
    // change what is written.
    for (int i = 0; i < kCalibrationProbes; ++i) texts[i] = CAL[i]->text();
    QPointer<CalibrationPanel> self(this);
    const CalibrationWriteReport report = writeCalibration(texts, QLocale::system(), [] {
        // Each call of the callback runs pending events twice.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    });
    if (self) working_ = false;
    // The message comes from the local report, so it is shown even when the panel was closed
    // during the write.
    platformMessage(report.message());
}

void CalibrationPanel::btnSymbol_Click() {
    GetLocaleSeparators();
    // The separator shown is gSepDec as GetLocaleSeparators has just left it in the context.
    platformMessage(QStringLiteral("Your decimal point is: ") + ctx().gSepDec + QLatin1Char(' '));
}

}  // namespace tarsel
