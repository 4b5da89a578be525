// tarsel: the data manager's GUI program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tarsel data manager"));
    label.show();
    return app.exec();
}
