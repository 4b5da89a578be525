#include "platform/ui/savedialog.h"

#include "platform/rootowner.h"
#include "platform/ui/clearstrips.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QTreeView>

namespace tarsel::platform {
namespace {

// The dialog's new folder, made by the rule under the dialog's own name for
// it ("New Folder", "New Folder2" ...), then chosen and opened for its name
// as the dialog does with its own.
void makeNewFolder(QFileDialog& dialog) {
    const QString base = QFileDialog::tr("New Folder");
    const QString folder = dialog.directory().absolutePath() + QLatin1Char('/');
    QString name = base;
    for (qlonglong n = 2; QFileInfo::exists(folder + name) || QFileInfo(folder + name).isSymLink(); ++n)
        name = base + QString::number(n);
    if (!rootowner::makeFolder(folder + name)) return;
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return;
    const QModelIndex made = model->index(folder + name);
    if (!made.isValid()) return;
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(dialog.findChild<QListView*>(QStringLiteral("listView"))),
                                    static_cast<QAbstractItemView*>(dialog.findChild<QTreeView*>(QStringLiteral("treeView")))}) {
        if (!view || !view->isVisible() || view->model() != model) continue;
        view->setCurrentIndex(made);
        view->edit(made);
    }
}

// Puts makeNewFolder in place of the dialog's own at its first showing,
// when its widgets are there.
class FolderRule : public QObject {
public:
    explicit FolderRule(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show && !done_) {
            done_ = true;
            takeOver(dialog_.findChild<QAbstractButton*>(QStringLiteral("newFolderButton")), &QAbstractButton::clicked);
            takeOver(dialog_.findChild<QAction*>(QStringLiteral("qt_new_folder_action")), &QAction::triggered);
        }
        return false;
    }

private:
    template <class Sender, class Signal>
    void takeOver(Sender* sender, Signal signal) {
        if (!sender) return;
        QObject::disconnect(sender, signal, &dialog_, nullptr);
        QObject::connect(sender, signal, this, [this] { makeNewFolder(dialog_); });
    }

    QFileDialog& dialog_;
    bool done_ = false;
};

}  // namespace

void makeFoldersByTheRule(QFileDialog& dialog) { new FolderRule(dialog); }

QString runSaveDialog(QWidget* parent, const QString& title, const QString& initialPath, const QString& filter) {
    QFileDialog dialog(parent, title, initialPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    makeFoldersByTheRule(dialog);
    // The parent window's button bar stays in view.
    placeClearOfStrips(dialog, parent);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

}  // namespace tarsel::platform
