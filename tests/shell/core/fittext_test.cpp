// Fitting a text to a printed column measures it a few times, not once per
// character: a 100,000-character alarm text took over a minute.
#include "shell/print/printgrid.h"

#include <gtest/gtest.h>

namespace tarsel::print {
namespace {

// 100 twips a character, 300 for "W"; counts the measurements.
class CountingTarget : public PrintTarget {
public:
    mutable int measured = 0;
    double pageHeight() const override { return 16000; }
    double pageWidth() const override { return 11000; }
    double measureText(const PrintFont&, const QString& text) const override {
        ++measured;
        return 100.0 * text.size() + 200.0 * text.count('W');
    }
    double measureLine(const PrintFont&) const override { return 200; }

protected:
    void startPage(int) override {}
    void drawText(const PrintFont&, double, double, const QString&) override {}
    void drawLine(double, double, double, double) override {}
    void drawBox(double, double, double, double) override {}
    bool canDrawImage(const QString&) const override { return false; }
    void drawImage(const QString&, double, double, double, double) override {}
    bool finish(int) override { return true; }
};

TEST(FitText, CutsToTheLongestBeginningThatFitsWithFewMeasurements) {
    const struct {
        QString text;
        double width;
        QString fitted;
    } cases[] = {
        {"abcdef", 1000, "abcdef"},
        {"abcdef", 350, "abc"},
        {"abWdef", 450, "ab"},
        {"abWdef", 500, "abW"},
        {"abc", 50, ""},
        {"", 10, ""},
        {QString(100000, 'x'), 2500, QString(25, 'x')},
    };
    for (const auto& c : cases) {
        CountingTarget t;
        EXPECT_EQ(FitText(t, c.text, c.width), c.fitted) << c.text.left(20).toStdString();
        EXPECT_LE(t.measured, 20) << c.text.size();  // about log2 of the length
    }
}

}  // namespace
}  // namespace tarsel::print
