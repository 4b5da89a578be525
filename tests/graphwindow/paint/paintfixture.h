#pragma once
// A graph window test's plant: the two-probe plant of the window tests
// (plant "123", clock at 2024-03-05 10:30, so the default period is
// 2024-03-04 10:30 to 2024-03-05 10:30, an 800 x 600 work area), with
// probe files holding ten-minute rows, and the colour counts of a picture.
#include "graphwindow/ui/graphwindow.h"

#include "support/graphwindowtest.h"
#include "support/probefixtures.h"

#include <QFile>
#include <QImage>
#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarsel::test {

inline QRgb rgbOf(quint32 bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Pixels of the 0xBBGGRR colour in the picture.
inline int countColour(const QImage& img, quint32 bgr) {
    const QRgb want = rgbOf(bgr) & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == want;
    return n;
}

class GraphWindowPlant : public TwoProbePlantTest {
protected:
    // <tag>.mdb (from its template when absent) gets `count` rows every ten
    // minutes from 2024-03-04 11:00, row i holding value(i).
    void probeRows(const QString& tag, int count, const std::function<double(int)>& value) {
        const QString file = path("data/123/" + tag + ".mdb");
        if (!QFile::exists(file)) {
            const QString tpl = tag.startsWith("digit") ? "defaultDigit" : "defaultprobe";
            ASSERT_TRUE(QFile::copy(path("data/default/" + tpl + ".mdb"), file));
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement ins(db, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
        const QDateTime start(QDate(2024, 3, 4), QTime(11, 0), Qt::UTC);
        for (int i = 0; i < count; ++i) {
            ins.bind(1, start.addSecs(600 * i).toString("yyyy-MM-dd HH:mm:ss").toStdString());
            ins.bind(2, value(i));
            ins.bind(3, static_cast<int64_t>(1000 + i));
            ins.exec();
            ins.reset();
        }
    }
    // The listed row of that caption, or -1.
    int rowOf(viewer::GraphWindow* g, const QString& caption) {
        const auto& rows = g->state().probes;
        for (int i = 0; i < g->state().probes.count() && i < int(rows.size()); ++i)
            if (rows[i].caption == caption) return i;
        return -1;
    }
};

}  // namespace tarsel::test
