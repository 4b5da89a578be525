#include "shell/context.h"
#include "shell/msgboxlook.h"
#include "shell/ui/msgbox.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/uitest.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QScreen>
#include <array>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

using test::guiApp;

TEST(MsgBoxLook, StylesGiveTheirIconAndButtons) {
    const QList<int> okOnly{kAnswerOk}, yesNo{kAnswerYes, kAnswerNo};
    struct Case {
        int style;
        BoxIcon icon;
        QList<int> buttons;
        int escape;  // what Escape answers (0: nothing)
    } cases[] = {
        // The designed styles: their own looks; Escape does nothing.
        {1, BoxIcon::Information, okOnly, 0},
        {64, BoxIcon::Information, okOnly, 0},
        {65, BoxIcon::Information, okOnly, 0},
        {16, BoxIcon::Critical, okOnly, 0},
        {17, BoxIcon::Critical, okOnly, 0},
        {20, BoxIcon::Critical, yesNo, 0},
        {36, BoxIcon::Question, yesNo, 0},
        {0, BoxIcon::None, {}, 0},
        // Any other style as the platform's box reads it.
        {48, BoxIcon::Exclamation, okOnly, kAnswerOk},
        {49, BoxIcon::Exclamation, {kAnswerOk, 2}, 2},
        {4, BoxIcon::None, yesNo, 0},
        {32 + 3, BoxIcon::Question, {kAnswerYes, kAnswerNo, 2}, 2},
        {16 + 2, BoxIcon::Critical, {3, 4, 5}, 0},
        {64 + 5, BoxIcon::Information, {4, 2}, 2},
        {80, BoxIcon::None, okOnly, kAnswerOk},   // no such icon
        {9, BoxIcon::None, okOnly, kAnswerOk},    // no such buttons: OK, never none
    };
    for (const Case& c : cases) {
        const BoxLook l = boxLookForStyle(c.style);
        EXPECT_EQ(l.icon, c.icon) << c.style;
        EXPECT_EQ(l.buttons, c.buttons) << c.style;
        EXPECT_EQ(l.escapeAnswer, c.escape) << c.style;
    }
    EXPECT_EQ(promptResult(kAnswerYes, "typed"), "typed");
    EXPECT_EQ(promptResult(kAnswerNo, "typed"), "");
    EXPECT_EQ(promptResult(kAnswerClosed, "typed"), "");
}

// The style numbers the program's callers pass to its boxes, read from the
// sources: every call of myMsg, and of the download's, the NT download's
// and the transport's message helpers, with a literal style.
QList<int> stylesPassedInTheProgram() {
    QList<int> styles;
    const QRegularExpression call(QStringLiteral("\\b(myMsg|notify|say|report)\\("));
    QDirIterator it(QStringLiteral(TARSEL_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            // The second argument at the call's own level.
            int depth = 0, arg = 0;
            QString second;
            for (qsizetype i = m.next().capturedEnd(); i < text.size(); ++i) {
                const QChar ch = text[i];
                if (ch == '(' || ch == '[' || ch == '{') ++depth;
                if (ch == ')' || ch == ']' || ch == '}') {
                    if (depth == 0) break;
                    --depth;
                }
                if (ch == ',' && depth == 0) {
                    if (++arg > 1) break;
                    continue;
                }
                if (arg == 1) second += ch;
            }
            bool number = false;
            const int style = second.trimmed().toInt(&number);
            if (number && !styles.contains(style)) styles << style;
        }
    }
    std::sort(styles.begin(), styles.end());
    return styles;
}

TEST(MsgBoxLook, EveryStyleTheProgramPassesHasAButton) {
    const QList<int> styles = stylesPassedInTheProgram();
    // The scan sees the callers (the start-up's separator box and the
    // graph print's left-out probes pass 48).
    for (int known : {1, 16, 17, 20, 36, 48, 64, 65}) EXPECT_TRUE(styles.contains(known)) << known;
    for (int style : styles) {
        if (style == 0) continue;  // shows no button, as designed
        EXPECT_FALSE(boxLookForStyle(style).buttons.isEmpty()) << "style " << style;
    }
}

TEST(MsgBoxLook, NumbersInGroupsStayWhole) {
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char* text;
        QString shown;
    } cases[] = {
        {"New recorder (S/N:0012 3456)", "New recorder (S/N:0012" + nbsp + "3456)"},
        {"Serial 00AB 12CD", "Serial 00AB" + nbsp + "12CD"},
        {"10 20 30", "10" + nbsp + "20" + nbsp + "30"},
        {"Nombre de 0001", "Nombre de 0001"},  // "de" holds no digit
        {"Probe 1 unit", "Probe 1 unit"},
        {"12 de Dec 2024", "12 de Dec 2024"},
        {" 12 ", " 12 "},
    };
    for (const Case& c : cases) EXPECT_EQ(keepNumbersWhole(QString::fromLatin1(c.text)), c.shown) << c.text;
}

// A word too wide for the box's text (a path) widens it up to the widest
// width; past that the word is broken into pieces that fit, after a path
// separator where one falls in the piece. Measured at 10 px a character.
TEST(MsgBoxLook, AWideWordWidensTheTextOrIsBroken) {
    const TextAdvance advance = [](const QString& word) { return int(word.size()) * 10; };
    const QString zw(QChar(0x200B));
    struct Case {
        QString text;
        int width;      // of 100, at most 200
        QString shown;  // broken where it is wider than the width
    } cases[] = {
        {"short words only", 100, "short words only"},
        {"saved in /a/bb/config.ini: denied", 170, "saved in /a/bb/config.ini: denied"},
        {"save failed:\n/a/bb/cccc/ddddd/eeee/config.ini", 200, "save failed:\n/a/bb/cccc/ddddd/" + zw + "eeee/config.ini"},
        {"C:\\tarsel\\data\\plants\\default.ini", 200, "C:\\tarsel\\data\\" + zw + "plants\\default.ini"},
        {QString(45, 'x'), 200, QString(20, 'x') + zw + QString(20, 'x') + zw + QString(5, 'x')},
        // Never between a character and its accent.
        {QString(19, 'x') + "e" + QChar(0x0301) + "yyyyy", 200, QString(19, 'x') + zw + "e" + QChar(0x0301) + "yyyyy"},
    };
    for (const Case& c : cases) {
        const int width = boxTextWidth(c.text, 100, 200, advance);
        EXPECT_EQ(width, c.width) << c.text.toStdString();
        EXPECT_EQ(breakWideWords(c.text, width, advance), c.shown) << c.text.toStdString();
    }
}

// Each test answers its box from the hook called once the box waits.
class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        guiApp();
        app = std::make_unique<test::TempAppDir>();
    }
    void TearDown() override { MsgBoxWindow::setShownHook({}); }
    template <typename F>
    void whenShown(F f) {
        MsgBoxWindow::setShownHook([f](MsgBoxWindow* box) { QTimer::singleShot(0, box, [box, f] { f(box); }); });
    }
    BoxPresenter presenter;
    std::unique_ptr<test::TempAppDir> app;
};

TEST_F(MsgBoxTest, ButtonsAnswerAndTheBoxShowsTheStyle) {
    bool checked = false;
    whenShown([&](MsgBoxWindow* box) {
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(box->titleLabel()->text(), "Title");
        EXPECT_EQ(box->textLabel()->text(), "Delete <b>it</b>?");
        EXPECT_EQ(box->textLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->iconKind(), BoxIcon::Question);
        EXPECT_FALSE(box->okButton()->isVisible());
        EXPECT_EQ(box->yesButton()->text(), "Yes");
        EXPECT_EQ(box->noButton()->text(), "No");
        EXPECT_EQ(box->keepOnTopTimer().interval(), kKeepOnTopMs);
        EXPECT_TRUE(box->keepOnTopTimer().isActive());
        const QString dir = test::buildAppDir() + "/../screenshots";
        QDir().mkpath(dir);
        box->grab().save(dir + "/msgbox.png");
        checked = true;
        box->noButton()->click();
    });
    EXPECT_EQ(presenter.message("Delete <b>it</b>?", 36, "Title"), kAnswerNo);
    EXPECT_TRUE(checked);
    EXPECT_EQ(test::visibleWindow("frmmymsg"), nullptr);
}

TEST_F(MsgBoxTest, EnterAnswersOkOnlyWhileOkIsShownAndEscapeDoesNothing) {
    whenShown([](MsgBoxWindow* box) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        EXPECT_EQ(box->msgResult(), kNoAnswer);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(presenter.message("Saved.", 64, "T"), kAnswerOk);
}

// A style the box was not designed with, as the platform's box shows it:
// the start-up's equal-separators box and the graph print's left-out probes
// (style 48) show the exclamation icon and OK, answered by Return or Escape.
TEST_F(MsgBoxTest, APlatformStyleShowsItsButtonsAndAnswersReturnAndEscape) {
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        bool checked = false;
        whenShown([&](MsgBoxWindow* box) {
            EXPECT_TRUE(box->okButton()->isVisible());
            EXPECT_FALSE(box->yesButton()->isVisible());
            EXPECT_TRUE(box->icon()->isVisible());
            EXPECT_EQ(box->iconKind(), BoxIcon::Exclamation);
            EXPECT_NEAR(box->okButton()->geometry().center().x(), box->width() / 2, 1);
            if (key == Qt::Key_Return) {
                const QString dir = test::buildAppDir() + "/../screenshots";
                QDir().mkpath(dir);
                box->grab().save(dir + "/msgbox-style48.png");
            }
            checked = true;
            QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &k);
            if (!answered(box->msgResult())) box->answer(kAnswerClosed);  // fails, never waits
        });
        EXPECT_EQ(presenter.message("config.ini: the list separator equals the decimal separator", 48, "TS1000DM"),
                  kAnswerOk);
        EXPECT_TRUE(checked);
    }
    // Yes, No and Cancel: Escape answers Cancel, the buttons stand in a row.
    whenShown([](MsgBoxWindow* box) {
        ASSERT_NE(box->button(2), nullptr);
        EXPECT_TRUE(box->button(2)->isVisible());
        EXPECT_EQ(box->button(2)->text(), "Cancel");
        EXPECT_LT(box->yesButton()->x(), box->noButton()->x());
        EXPECT_LT(box->noButton()->x(), box->button(2)->x());
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &k);
        if (!answered(box->msgResult())) box->answer(kAnswerClosed);
    });
    EXPECT_EQ(presenter.message("Save?", 32 + 3, "T"), 2);
    // The second button is the default one: Return presses No.
    whenShown([](MsgBoxWindow* box) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &k);
        if (!answered(box->msgResult())) box->answer(kAnswerClosed);
    });
    EXPECT_EQ(presenter.message("Go on?", 4 + 256, "T"), kAnswerNo);
}

// The start with equal separators in config.ini: its box can be answered
// (it waited for a double-click before).
TEST_F(MsgBoxTest, TheStartUpSeparatorsBoxIsAnsweredByReturn) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\nconstSepList=,\r\nconstSepDec=,\r\n");
    setMessagePresenter(std::make_shared<BoxPresenter>());
    QString shown;
    whenShown([&](MsgBoxWindow* box) {
        shown = box->textLabel()->text();
        EXPECT_TRUE(box->okButton()->isVisible());
        EXPECT_EQ(box->iconKind(), BoxIcon::Exclamation);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->msgResult(), kAnswerOk);
        if (box->msgResult() != kAnswerOk) box->answer(kAnswerClosed);  // the start goes on either way
    });
    const AppContext c = loadContext(app->path(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    setMessagePresenter(nullptr);
    EXPECT_EQ(shown.section(QStringLiteral(": "), 0, 0), QDir(app->path()).filePath("config.ini")) << shown.toStdString();
    EXPECT_NE(c.gSepList, c.gSepDec);
}

TEST_F(MsgBoxTest, StyleWithoutButtonsIsAnsweredOnlyByADoubleClick) {
    whenShown([](MsgBoxWindow* box) {
        EXPECT_FALSE(box->okButton()->isVisible());
        EXPECT_FALSE(box->yesButton()->isVisible());
        EXPECT_FALSE(box->icon()->isVisible());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->msgResult(), kNoAnswer);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &dbl);
    });
    EXPECT_EQ(presenter.message("Wait", 0, "T"), kAnswerClosed);
}

TEST_F(MsgBoxTest, ClosedByTheWindowManagerAnswersZeroAndEmptyText) {
    whenShown([](MsgBoxWindow* box) { box->close(); });
    EXPECT_EQ(presenter.message("Continue?", 36, "T"), kAnswerClosed);
    whenShown([](MsgBoxWindow* box) {
        box->input()->setText("typed");
        box->close();
    });
    EXPECT_EQ(presenter.input("Name?", "T"), "");
}

TEST_F(MsgBoxTest, LongTextMovesUp) {
    int top100 = 0, top150 = 0;
    whenShown([&](MsgBoxWindow* box) {
        top100 = box->textLabel()->y();
        box->okButton()->click();
    });
    presenter.message(QString(100, 'x'), 1, "T");
    whenShown([&](MsgBoxWindow* box) {
        top150 = box->textLabel()->y();
        box->okButton()->click();
    });
    presenter.message(QString(150, 'x'), 1, "T");
    EXPECT_EQ(top100, px(1000));
    EXPECT_EQ(top150, px(650));
}

// However long its text (the Minaro list of 40 or 3000 unusable names), no
// box is taller than the screen: the title, the icon and the buttons stay
// on it and the text scrolls; a text that fits does not scroll.
TEST_F(MsgBoxTest, ALongListScrollsAndTheBoxStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int names : {3, 40, 3000}) {
        SCOPED_TRACE(names);
        QStringList lines{"Probes left out of the list (no valid data file name):"};
        for (int i = 0; i < names; ++i) lines << QStringLiteral("Device %1 :Resource %1 (r%1)").arg(i);
        const QString text = lines.join('\n');
        bool checked = false;
        whenShown([&](MsgBoxWindow* box) {
            checked = true;
            const QRect g = box->frameGeometry();
            EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            for (QWidget* w : std::initializer_list<QWidget*>{box->titleLabel(), box->icon(), box->okButton()}) {
                const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
                EXPECT_TRUE(w->isVisible() && screen.contains(r)) << w->objectName().toStdString();
            }
            const bool scrolls = box->textScroll()->isVisible();
            // 40 names scroll on a screen 600 high, not on a taller one
            // (the window-manager test has both).
            if (names != 40) {
                EXPECT_EQ(scrolls, names > 40) << "screen " << screen.width() << "x" << screen.height();
            }
            if (scrolls) {
                // The sentence stays in view above the list; the whole
                // list is there, one scroll away.
                EXPECT_EQ(box->textLabel()->text(), lines.first());
                EXPECT_TRUE(box->textLabel()->isVisible());
                EXPECT_LE(box->textLabel()->geometry().bottom(), box->textScroll()->geometry().top());
                EXPECT_EQ(box->listLabel()->text(), lines.mid(1).join('\n'));
                EXPECT_GT(box->textScroll()->verticalScrollBar()->maximum(), 0);
                EXPECT_LT(box->textScroll()->geometry().bottom(), box->okButton()->geometry().top());
            }
            box->okButton()->click();
        });
        EXPECT_EQ(presenter.message(text, 64, "Tarsel 1000"), kAnswerOk);
        EXPECT_TRUE(checked);
    }
}

// A box naming a file: the path is never cut. A path wider than the
// box's text widens the box, up to the screen's width; a path wider still
// is broken into lines.
TEST_F(MsgBoxTest, ALongPathWidensTheBoxUpToTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString folder = QStringLiteral("/home/tarsel/cold_store_north_building_settings");
    struct Case {
        QString path;
        bool wider;      // than the designed box
        bool screenWide;
    } cases[] = {
        {"/home/tarsel/config.ini", false, false},
        {folder + "/config.ini", true, false},
        {folder + folder + folder + "/config.ini", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString text = "The settings could not be saved:\n" + c.path + ": Permission denied";
        bool checked = false;
        whenShown([&](MsgBoxWindow* box) {
            checked = true;
            const QRect g = box->frameGeometry();
            EXPECT_TRUE(screen.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            EXPECT_EQ(box->width() > px(6600), c.wider) << box->width();
            EXPECT_EQ(box->width() == screen.width(), c.screenWide) << box->width();
            EXPECT_EQ(test::textsCut(box).join("\n").toStdString(), "");
            EXPECT_EQ(box->textLabel()->text().remove(QChar(0x200B)), text);
            box->okButton()->click();
        });
        EXPECT_EQ(presenter.message(text, 16, "Tarsel 1000"), kAnswerOk);
        EXPECT_TRUE(checked);
    }
}

// The new-plant box: however the prompt falls on its lines, the recorder's
// serial number is never broken between its two groups.
TEST_F(MsgBoxTest, ASerialNumberIsNeverBrokenAcrossLines) {
    const QString serial = QStringLiteral("0012 3456");
    for (int pad = 0; pad < 40; ++pad) {
        const QString text = QStringLiteral("Registrador nuevo. ") + QString(pad, QLatin1Char('i')) +
                             QStringLiteral(" Nombre de la planta (S/N:") + serial + QLatin1Char(')');
        int groupsOnLines = -1;
        whenShown([&](MsgBoxWindow* box) {
            QLabel* l = box->textLabel();
            QTextLayout layout(l->text(), l->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            int line = 0, first = -1, second = -1;
            const qsizetype at = l->text().indexOf(QStringLiteral("0012"));
            for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine(), ++line) {
                tl.setLineWidth(l->contentsRect().width());
                if (at >= tl.textStart() && at < tl.textStart() + tl.textLength()) first = line;
                if (at + 5 >= tl.textStart() && at + 5 < tl.textStart() + tl.textLength()) second = line;
            }
            layout.endLayout();
            groupsOnLines = first == second && first >= 0 ? 1 : 2;
            box->yesButton()->click();
        });
        presenter.input(text, "Tarsel 1000");
        EXPECT_EQ(groupsOnLines, 1) << pad;
    }
}

TEST_F(MsgBoxTest, InputReturnsTheTypedTextOnEnterAndNothingOnNo) {
    whenShown([](MsgBoxWindow* box) {
        EXPECT_TRUE(box->input()->isVisible());
        EXPECT_EQ(box->iconKind(), BoxIcon::Question);
        box->input()->setText("COM3");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->input(), &enter);
    });
    EXPECT_EQ(presenter.input("Port?", "T"), "COM3");
    whenShown([](MsgBoxWindow* box) {
        box->input()->setText("COM3");
        box->noButton()->click();
    });
    EXPECT_EQ(presenter.input("Port?", "T"), "");
}

TEST_F(MsgBoxTest, DialogOffersTheItemsUpToTheFirstEmptyOne) {
    QStringList offered;
    int interval = 0;
    whenShown([&](MsgBoxWindow* box) {
        for (int i = 0; i < box->combo()->count(); ++i) offered << box->combo()->itemText(i);
        interval = box->keepOnTopTimer().interval();
        EXPECT_EQ(box->combo()->currentText(), "");
        box->combo()->setCurrentIndex(1);
        box->yesButton()->click();
    });
    EXPECT_EQ(presenter.choice("Pick", "T", splitDialogItems("A//B////C")), "B");
    EXPECT_EQ(offered, (QStringList{"A", "B"}));
    EXPECT_EQ(interval, kDialogKeepOnTopMs);
    // A typed text is an answer too.
    whenShown([](MsgBoxWindow* box) {
        box->combo()->setEditText("free text");
        box->yesButton()->click();
    });
    EXPECT_EQ(presenter.choice("Pick", "T", {"A"}), "free text");
}

TEST_F(MsgBoxTest, NestedBoxesGetTheirOwnAnswers) {
    // While box A waits, a timer opens box B. A is answered Yes first, then
    // B No: each caller gets its own answer.
    QPointer<MsgBoxWindow> boxA;
    int answerB = -1;
    MsgBoxWindow::setShownHook([&](MsgBoxWindow* box) {
        if (box->titleLabel()->text() == "A") {
            boxA = box;
            QTimer::singleShot(0, [&] { answerB = presenter.message("second", 36, "B"); });
        } else {
            QTimer::singleShot(0, box, [&, box] {
                ASSERT_TRUE(boxA);
                boxA->yesButton()->click();
                EXPECT_EQ(boxA->msgResult(), kAnswerYes);
                EXPECT_EQ(box->msgResult(), kNoAnswer);  // B still waits
                box->noButton()->click();
            });
        }
    });
    const int answerA = presenter.message("first", 36, "A");
    EXPECT_EQ(answerA, kAnswerYes);
    EXPECT_EQ(answerB, kAnswerNo);
}

// Two full-size windows of the program, without frame, over the whole
// screen (under some window managers these count as full-screen).
struct TwoWindows {
    TwoWindows() {
        for (auto& w : windows) {
            w = new TarselWindow(QStringLiteral("frmTest"));
            w->setGeometry(QGuiApplication::primaryScreen()->geometry());
        }
    }
    ~TwoWindows() {
        for (auto& w : windows) delete w.data();
    }
    static bool focus(QWidget* w) {
        w->show();
        w->raise();
        w->activateWindow();
        return test::pumpUntil([w] { return QApplication::activeWindow() == w; }, 2000);
    }
    std::array<QPointer<TarselWindow>, 2> windows;
};

// The box belongs to the window it was shown over, so the window manager
// keeps it above that window even when that window is clicked; when another
// window of the program takes the focus (and may cover the box), the
// keep-on-top timer takes the focus back. The window it belongs to keeps
// its focus (one may type in it while the box waits), and the box outlives
// it.
TEST_F(MsgBoxTest, StaysAboveTheProgramsWindows) {
    TwoWindows two;
    TarselWindow* owner = two.windows[0];
    TarselWindow* other = two.windows[1];
    ASSERT_TRUE(TwoWindows::focus(owner));
    bool checked = false;
    whenShown([&](MsgBoxWindow* box) {
        checked = true;
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), owner->windowHandle());

        ASSERT_TRUE(TwoWindows::focus(other));
        box->keepOnTop();
        EXPECT_TRUE(test::pumpUntil([box] { return QApplication::activeWindow() == box; }, 2000));

        ASSERT_TRUE(TwoWindows::focus(owner));
        box->keepOnTop();
        test::pump(50);
        EXPECT_EQ(QApplication::activeWindow(), owner);

        // Minimised with its window: back on the screen.
        box->showMinimized();
        box->keepOnTop();
        EXPECT_FALSE(box->isMinimized());

        delete owner;
        test::pump(20);
        EXPECT_TRUE(box->isVisible());
        box->keepOnTop();
        box->okButton()->click();
    });
    EXPECT_EQ(presenter.message("The download has finished.", 65, "Tarsel 1000"), kAnswerOk);
    EXPECT_TRUE(checked);
}

TEST_F(MsgBoxTest, OtherEventsRunWhileABoxWaits) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // The box is answered once the timer has ticked five times, or after a
    // deadline when it never does (a loaded machine may slow the ticks, but
    // a box that blocks other events stops them).
    QTimer answer;
    QElapsedTimer waited;
    whenShown([&](MsgBoxWindow* box) {
        waited.start();
        QObject::connect(&answer, &QTimer::timeout, box, [&, box] {
            if (ticks >= 5 || waited.elapsed() > 5000) { answer.stop(); box->okButton()->click(); }
        });
        answer.start(20);
    });
    presenter.message("Downloading", 1, "T");
    EXPECT_GE(ticks, 5);
}

TEST_F(MsgBoxTest, DraggedByItsBodyButNotWithTheRightButton) {
    QPoint moved, notMoved, start;
    whenShown([&](MsgBoxWindow* box) {
        auto send = [box](QEvent::Type t, QPoint local, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(t, local, box->mapToGlobal(local), b, held, Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        };
        start = box->pos();
        send(QEvent::MouseButtonPress, {20, 100}, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, {70, 130}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {70, 130}, Qt::RightButton, Qt::NoButton);
        notMoved = box->pos();
        send(QEvent::MouseButtonPress, {20, 100}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {70, 130}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, {70, 130}, Qt::LeftButton, Qt::NoButton);
        moved = box->pos();
        box->okButton()->click();
    });
    presenter.message("Drag me", 1, "T");
    EXPECT_EQ(notMoved, start);
    EXPECT_EQ(moved, start + QPoint(50, 30));
}

TEST_F(MsgBoxTest, TheServiceHandsEveryBoxToThePresenter) {
    setMessagePresenter(std::make_shared<BoxPresenter>());
    whenShown([](MsgBoxWindow* box) { box->yesButton()->click(); });
    EXPECT_EQ(myMsg("Continue?", 36, "T"), kAnswerYes);
    setMessagePresenter(nullptr);
}

}  // namespace
}  // namespace tarsel::ui
