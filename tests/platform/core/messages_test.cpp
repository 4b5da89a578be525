#include "platform/boxtext.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/textcodec.h"
#include "platform/trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarsel;

namespace {

// Answers each box after letting a nested box run first, so the answers of
// nested calls can be told apart.
class NestingPresenter : public MessagePresenter {
public:
    int depth = 0;
    int message(const QString& text, int, const QString&) override {
        ++depth;
        int inner = -1;
        if (text == "outer") inner = myMsg("inner", 36, "t");
        --depth;
        return text == "outer" ? (inner == kAnswerNo ? kAnswerYes : -1) : kAnswerNo;
    }
    QString input(const QString&, const QString&) override { return "typed"; }
    QString choice(const QString&, const QString&, const QStringList& items) override { return items.join(","); }
};

}  // namespace

TEST(Messages, NestedBoxesGetTheirOwnAnswers) {
    qunsetenv("TARSEL_AUTOANSWER");
    auto p = std::make_shared<NestingPresenter>();
    setMessagePresenter(p);
    EXPECT_EQ(myMsg("outer", 36, "t"), kAnswerYes);
    EXPECT_EQ(myInput("q", 0, "t"), "typed");
    EXPECT_EQ(myDialog("q", 0, "t", "A//B////C"), "A,B");
    setMessagePresenter(nullptr);
}

// Keeps the title each box was shown with.
class TitlePresenter : public MessagePresenter {
public:
    QStringList titles;
    int message(const QString&, int, const QString& title) override {
        titles << title;
        return kAnswerOk;
    }
    QString input(const QString&, const QString& title) override {
        titles << title;
        return {};
    }
    QString choice(const QString&, const QString& title, const QStringList&) override {
        titles << title;
        return {};
    }
};

// A box whose caller gives no title (an unreadable probe file, "Delete this
// profile?") shows the program's; a caller's own title stays.
TEST(Messages, EveryBoxHasATitle) {
    qunsetenv("TARSEL_AUTOANSWER");
    auto p = std::make_shared<TitlePresenter>();
    setMessagePresenter(p);
    myMsg("Delete this profile?", 36, QString());
    myMsg("probe3.mdb can't be read", 64, "  ");
    myInput("Name?", 0, QString());
    myDialog("Which?", 0, QString(), "A//B");
    platformMessage("Start-up failed");
    myMsg("Saved", 65, "Tarsel 1000");
    setMessagePresenter(nullptr);
    EXPECT_EQ(programTitle(), "Tarsel");
    EXPECT_EQ(p->titles, (QStringList{"Tarsel", "Tarsel", "Tarsel", "Tarsel", "Tarsel", "Tarsel 1000"}));
}

TEST(Messages, DialogItemsStopAtTheFirstEmptyField) {
    EXPECT_EQ(splitDialogItems("A//B////C"), (QStringList{"A", "B"}));
    EXPECT_EQ(splitDialogItems(""), QStringList{});
}

TEST(Messages, AutoAnswerAndTraceLines) {
    QTemporaryDir d;
    qputenv("TARSEL_TRACE", (d.path() + "/trace.txt").toUtf8());
    qputenv("TARSEL_AUTOANSWER", "7");
    qputenv("TARSEL_AUTOANSWER_INPUT", "first|second");
    trace::reset();
    EXPECT_EQ(myMsg("Hello", 36, "Title"), 7);
    EXPECT_EQ(myInput("Name?", 0, "T"), "");  // a No answer gives ""
    qputenv("TARSEL_AUTOANSWER", "6");
    EXPECT_EQ(myInput("Name?", 0, "T"), "first");
    EXPECT_EQ(myInput("Name?", 0, "T"), "second");
    qunsetenv("TARSEL_AUTOANSWER");
    qunsetenv("TARSEL_AUTOANSWER_INPUT");
    qunsetenv("TARSEL_TRACE");
    trace::reset();
    QFile f(d.path() + "/trace.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "MSG 36|Title|Hello");
}

TEST(Messages, AutomaticErrorsGoToTheLog) {
    QTemporaryDir d;
    setAcquisitionLogFolder(d.path());
    logAutomaticError("Timeout on\nblock 5");
    setAcquisitionLogFolder(QString());
    EXPECT_EQ(lastAutomaticError(), "Timeout on\nblock 5");
    QFile f(d.path() + "/acquisition.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().trimmed().endsWith("Timeout on block 5"));
}

// A log with other hard links (to a settings file) is never appended to:
// the linked file stays as it was and the log's fault says why.
TEST(Messages, AHardLinkedLogIsNotWritten) {
    QTemporaryDir d;
    const QByteArray settings = "[CONFIG]\r\nlanguage=44\r\n";
    {
        QFile f(d.path() + "/config.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    ASSERT_EQ(::link(QFile::encodeName(d.path() + "/config.ini").constData(),
                     QFile::encodeName(d.path() + "/acquisition.log").constData()),
              0);
    setAcquisitionLogFolder(d.path());
    logAutomaticError("Timeout on block 5");
    setAcquisitionLogFolder(QString());
    EXPECT_TRUE(acquisitionLogFault().contains("acquisition.log: a file with other hard links"))
        << acquisitionLogFault().toStdString();
    QFile f(d.path() + "/config.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings);
}

TEST(Clock, WaitsLetEventsRunAndHonourTheScale) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    setWaitScale(0.01);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    qint64 start = monotonicMs();
    EXPECT_TRUE(waitUntil([&] { return fired; }, 1000));
    waitMs(1000);  // 10 ms at this scale
    EXPECT_LT(monotonicMs() - start, 900);
    EXPECT_FALSE(waitUntil([] { return false; }, 100));
    setWaitScale(1.0);
    QDateTime fixed(QDate(2024, 3, 31), QTime(2, 0));
    setFixedNow(fixed);
    EXPECT_EQ(now(), fixed);
    setFixedNow(QDateTime());
}

TEST(TextCodec, Windows1252RoundTrip) {
    QByteArray raw("\xB0""C \x80 \x9F");
    QString s = decodeCp1252(raw);
    EXPECT_EQ(s, QString::fromUtf8("\xC2\xB0""C \xE2\x82\xAC \xC5\xB8"));
    EXPECT_EQ(encodeCp1252(s), raw);
    EXPECT_FALSE(isValidUtf8(raw));
    EXPECT_EQ(decodeText(raw), s);
}

// The plain box is a widget the platform's own library does not hold: the
// box put in place (by the program's application object) shows it while no
// presenter is installed; a presenter, once there, gets the call instead.
TEST(Messages, ThePlainBoxIsTheOnePutInPlace) {
    qunsetenv("TARSEL_AUTOANSWER");
    setMessagePresenter(nullptr);
    QStringList shown;
    setPlatformBox([&](const QString& text, const QString& title, int) {
        shown << title + "|" + text;
        return kAnswerOk;
    });
    EXPECT_EQ(platformMessage("Start-up failed"), kAnswerOk);
    EXPECT_EQ(shown, QStringList{"Tarsel|Start-up failed"});
    auto p = std::make_shared<TitlePresenter>();
    setMessagePresenter(p);
    platformMessage("Again", "Tarsel 1000");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(p->titles, QStringList{"Tarsel 1000"});
    setMessagePresenter(nullptr);
    setPlatformBox({});
}

// A box's text cut to the screen: lines kept from the top while they and
// the closing line fit, the closing line counting the lines left out.
TEST(BoxText, ALongTextKeepsItsFirstLinesAndCountsTheRest) {
    const auto tenEach = [](const QString&) { return 10; };
    const auto more = [](int n) { return QStringLiteral("+%1").arg(n); };
    const struct {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"a\nb\nc", 30, "a\nb\nc"},        // fits exactly
        {"a\nb\nc", 0, "a\nb\nc"},         // no room known: as it is
        {"a\nb\nc\nd", 30, "a\nb\n+2"},    // two kept, the closing line in the third
        {"a\nb\nc\nd\ne", 25, "a\n+4"},    // a part line's room is no line
        {"a\nb", 5, "+2"},                 // not even the first line
    };
    for (const auto& c : cases) EXPECT_EQ(fitBoxText(c.text, c.room, tenEach, more), c.shown) << c.text << " " << c.room;
    // Wrapped lines count their height: the long line takes three.
    const auto wrapped = [](const QString& l) { return l.size() > 3 ? 30 : 10; };
    EXPECT_EQ(fitBoxText("a\nlong line\nb\nc", 40, wrapped, more), "a\n+3");
    // The closing line of the language files, else English.
    EXPECT_EQ(moreLinesText(12), "... and 12 more");
    setMoreLinesSource([] { return QStringLiteral("... y %1 más"); });
    EXPECT_EQ(moreLinesText(3), QStringLiteral("... y 3 más"));
    setMoreLinesSource({});
}
