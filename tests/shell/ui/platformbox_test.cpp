// The platform's plain box in the GUI program: modal to the program's
// windows, above the window it was shown over, with the buttons and icon
// of its style.
#include "platform/messages.h"
#include "platform/messagestyle.h"
#include "shell/context.h"
#include "shell/ui/msgbox.h"
#include "support/testenv.h"
#include "support/uitest.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

using test::guiApp;

// Runs `f` on the platform box once it shows (within five seconds).
void whenBoxShows(std::function<void(QMessageBox*)> f) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, f, started] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && started->elapsed() < 5000) return;
        poll->stop();
        poll->deleteLater();
        if (box) f(box);
    });
    poll->start();
}

class PlatformBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        guiApp();
        qunsetenv("TARSEL_AUTOANSWER");
        setMessagePresenter(std::make_shared<BoxPresenter>());
        // The program's own (non-modal) box is not the platform's: shown
        // instead, it is closed at once and the test fails, not waits.
        MsgBoxWindow::setShownHook([](MsgBoxWindow* b) { QTimer::singleShot(0, b, [b] { b->answer(kAnswerClosed); }); });
        windowOwner = std::make_unique<QWidget>();
        QWidget& window = *windowOwner;
        window.setObjectName("frmGrafico");
        window.resize(400, 300);
        print = new QPushButton("Print", &window);
        print->setGeometry(20, 20, 120, 40);
        QObject::connect(print, &QPushButton::clicked, [this] { ++prints; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override {
        MsgBoxWindow::setShownHook({});
        setMessagePresenter(nullptr);
        windowOwner.reset();
    }
    std::unique_ptr<QWidget> windowOwner;
    QPushButton* print = nullptr;
    int prints = 0;
};

// With the box open, a click on the window's Print button is not run; the
// box belongs to the window (modal, above it). Answered, the window takes
// clicks again.
TEST_F(PlatformBoxTest, TheWindowUnderTheBoxTakesNoInput) {
    QWidget& window = *windowOwner;
    bool checked = false;
    whenBoxShows([&](QMessageBox* box) {
        checked = true;
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), window.windowHandle());
        EXPECT_EQ(box->text(), "3051 probe0.mdb: file is not a database");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // As the window system delivers them: to the window under the box.
        const QPoint at = print->mapTo(&window, print->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        print->setFocus();
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        test::pump(50);
        EXPECT_EQ(prints, 0);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platformMessage("3051 probe0.mdb: file is not a database", "Tarsel 1000"), kAnswerOk);
    EXPECT_TRUE(checked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, print->mapTo(&window, print->rect().center()));
    test::pump(50);
    EXPECT_EQ(prints, 1);
}

// The platform's box can't scroll its text: a text longer than the screen
// holds keeps its first lines and says how many more there are, in the
// user's language, so the box and its OK button stay on the screen.
TEST_F(PlatformBoxTest, ALongTextKeepsItsFirstLinesAndTheBoxOnTheScreen) {
    const test::TempAppDir app;  // the language files
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines{"The data files of these probes could not be read:"};
    for (int i = 0; i < 3000; ++i) lines << QStringLiteral("probe%1.mdb: file is not a database").arg(i);
    const int saved = ctx().gLanguage;
    const struct {
        int language;
        const char* more;
    } cases[] = {{44, "... and %1 more"}, {34, "... y %1 más"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ctx().gLanguage = c.language;
        bool checked = false;
        whenBoxShows([&](QMessageBox* box) {
            checked = true;
            test::pump(50);
            const QStringList shown = box->text().split('\n');
            ASSERT_GT(shown.size(), 3);
            EXPECT_LT(shown.size(), 60);
            EXPECT_EQ(shown.mid(0, shown.size() - 1), lines.mid(0, shown.size() - 1));
            EXPECT_EQ(shown.last(), QString::fromUtf8(c.more).arg(lines.size() - (shown.size() - 1)));
            EXPECT_LE(box->frameGeometry().height(), screen.height());
            EXPECT_LE(box->height(), screen.height());
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(platformMessage(lines.join('\n'), "Tarsel 1000", 48), kAnswerOk);
        EXPECT_TRUE(checked);
    }
    // A text that fits is shown whole.
    bool whole = false;
    whenBoxShows([&](QMessageBox* box) {
        whole = box->text() == lines.mid(0, 4).join('\n');
        box->button(QMessageBox::Ok)->click();
    });
    platformMessage(lines.mid(0, 4).join('\n'), "Tarsel 1000", 48);
    EXPECT_TRUE(whole);
    ctx().gLanguage = saved;
}

TEST_F(PlatformBoxTest, StylesGiveTheirButtonsIconAndAnswers) {
    struct Case {
        int style;
        QMessageBox::Icon icon;
        QList<QMessageBox::StandardButton> buttons;
        int key;  // pressed on the box
        int answer;
    } cases[] = {
        {0, QMessageBox::NoIcon, {QMessageBox::Ok}, Qt::Key_Return, kStyleOk},
        {0, QMessageBox::NoIcon, {QMessageBox::Ok}, Qt::Key_Escape, kStyleOk},
        {16, QMessageBox::Critical, {QMessageBox::Ok}, Qt::Key_Return, kStyleOk},
        {48, QMessageBox::Warning, {QMessageBox::Ok}, Qt::Key_Escape, kStyleOk},
        {33, QMessageBox::Question, {QMessageBox::Ok, QMessageBox::Cancel}, Qt::Key_Escape, kStyleCancel},
        {36, QMessageBox::Question, {QMessageBox::Yes, QMessageBox::No}, Qt::Key_Return, kStyleYes},
        {36 + 256, QMessageBox::Question, {QMessageBox::Yes, QMessageBox::No}, Qt::Key_Return, kStyleNo},
        {64 + 2, QMessageBox::Information, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
         Qt::Key_Return, kStyleAbort},
        {5, QMessageBox::NoIcon, {QMessageBox::Retry, QMessageBox::Cancel}, Qt::Key_Escape, kStyleCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        whenBoxShows([&](QMessageBox* box) {
            // Escape answers only a style with Cancel or a lone OK.
            if (decodeStyle(c.style).escapeAnswer == 0) {
                QTest::keyClick(box, Qt::Key_Escape);
                EXPECT_TRUE(box->isVisible());
                EXPECT_EQ(box->clickedButton(), nullptr);
            }
            EXPECT_EQ(box->icon(), c.icon);
            QList<QMessageBox::StandardButton> shown;
            for (QAbstractButton* b : box->buttons()) shown << box->standardButton(b);
            std::sort(shown.begin(), shown.end());
            QList<QMessageBox::StandardButton> wanted = c.buttons;
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(shown, wanted);
            QTest::keyClick(box, Qt::Key(c.key));
        });
        EXPECT_EQ(platformMessage("Text", "T", c.style), c.answer);
    }
}

}  // namespace
}  // namespace tarsel::ui
