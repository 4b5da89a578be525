/*
 * Runs the modal printer dialog. The combo box shows choice_'s entries, and each user pick is
 * passed to choice_. Print either asks for a PDF file name first or prints straight away with the
 * chosen orientation. Every other way of closing ends in done, which cancels choice_.
 * HideOrientation and PlantId are read only at show and print time, so callers set them after
 * construction and before exec, as choosePrinter does. choosePrinter clears the context's
 * gPrintCancelled before exec and returns its negation afterwards.
 */
#include "shell/print/ui/printerselectwindow.h"

#include "platform/filedialog.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/charset.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tarsel::print {

PrinterSelectWindow::PrinterSelectWindow(QWidget* parent, const QStringList& installed)
    : QDialog(parent), choice_(installed) {
    setObjectName(QStringLiteral("frmPrinterSelect"));
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The window manager shows the window's own heading, not the program's
    // file name.
    setWindowTitle(Translate("PRINTER", "1"));

    lblHeader = new QLabel(Translate("PRINTER", "1"), this);
    lblHeader->setTextFormat(Qt::PlainText);
    lblPrinterName = new QLabel(Translate("PRINTER", "2"), this);
    lblPrinterName->setTextFormat(Qt::PlainText);
    PrinterList = new QComboBox(this);
    PrinterList->setObjectName(QStringLiteral("PrinterList"));
    PrinterList->addItems(choice_.entries());
    // Preselects the entry equal to choice_'s current list text; indexOf gives -1 when it is
    // absent, which leaves the combo box with no current item.
    PrinterList->setCurrentIndex(int(choice_.entries().indexOf(choice_.listText())));

    Frame1 = new QGroupBox(this);
    OptLandscape = new QRadioButton(Translate("PRINTER", "5"), Frame1);
    OptPortrait = new QRadioButton(Translate("PRINTER", "6"), Frame1);
    // Portrait is the default, so with the orientation frame hidden OptLandscape stays unchecked
    // and print receives false.
    OptPortrait->setChecked(true);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(OptLandscape);
    frameLayout->addWidget(OptPortrait);

    btnPrint = new QPushButton(Translate("PRINTER", "3"), this);
    btnCancelConfigPrint = new QPushButton(Translate("PRINTER", "4"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancelConfigPrint);
    auto* layout = new QVBoxLayout(this);
    // The window keeps the size of what it shows: a hidden orientation
    // frame leaves no gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblHeader);
    layout->addWidget(lblPrinterName);
    layout->addWidget(PrinterList);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    SetCharset(this);

    // textActivated fires only on a user pick, not on the programmatic setCurrentIndex above, so
    // the preselection is not sent back to choice_.
    connect(PrinterList, &QComboBox::textActivated, this, [this](const QString& t) { choice_.choose(t); });
    connect(btnPrint, &QPushButton::clicked, this, &PrinterSelectWindow::btnPrint_Click);
    connect(btnCancelConfigPrint, &QPushButton::clicked, this, &PrinterSelectWindow::btnCancelConfigPrint_Click);
}

void PrinterSelectWindow::showEvent(QShowEvent* e) {
    // Decided here, not in the constructor, because HideOrientation is assigned after the window
    // is built.
    Frame1->setVisible(!HideOrientation);  // Form_Activate
    layout()->activate();                  // sized to it before it is mapped
    QDialog::showEvent(e);
    // Only shows the program asks for are traced; a spontaneous show from the window system is
    // not.
    if (!e->spontaneous()) trace::windowEvent(QStringLiteral("SHOW"), objectName());
}

void PrinterSelectWindow::done(int r) {
    // accept in btnPrint_Click is the only path that arrives here with Accepted; reject, Escape
    // and a close from the window manager all cancel choice_.
    if (r != QDialog::Accepted) choice_.cancel();
    trace::windowEvent(QStringLiteral("CLOSE"), objectName());
    QDialog::done(r);
}

void PrinterSelectWindow::btnPrint_Click() {
    hide();
    // Lets the hidden window leave the screen before the save dialog opens or printing starts.
    QCoreApplication::processEvents();
    QString pdf;
    if (choice_.isPdfEntry(choice_.listText())) {
        // E.g. PlantId "A12" offers "<desktop>/A12.pdf"; an empty PlantId offers "print.pdf".
        const QString initial = joinPath(desktopFolder(), PlantId.isEmpty() ? QStringLiteral("print.pdf")
                                                                            : PlantId + QStringLiteral(".pdf"));
        pdf = saveFileDialog(parentWidget(), Translate("PRINTER", "1"), initial,
                             QStringLiteral("PDF (*.pdf)"));
        if (pdf.isEmpty()) {  // no file chosen: nothing to print
            // Goes through reject, so done cancels choice_ just as the Cancel button does.
            btnCancelConfigPrint_Click();
            return;
        }
    }
    // pdf stays empty when a printer entry, not the PDF entry, is selected.
    choice_.print(OptLandscape->isChecked(), HideOrientation, pdf);
    accept();
}

void PrinterSelectWindow::btnCancelConfigPrint_Click() { reject(); }

bool choosePrinter(QWidget* parent, bool hideOrientation, const QString& plantId) {
    // Cleared first so that a cancel left over from an earlier dialog does not count for this one.
    ctx().gPrintCancelled = false;
    PrinterSelectWindow w(parent);
    w.HideOrientation = hideOrientation;
    w.PlantId = plantId;
    w.exec();
    return !ctx().gPrintCancelled;
}

}  // namespace tarsel::print
