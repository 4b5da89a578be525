// The refrigerant table: its keys, the lookup and the values it has none
// for.
#include "probetestbase.h"
#include "viewer/refrigerant.h"

namespace tarsel::test {
namespace {

class RefrigerantTest : public ProbeTest {
protected:
    // A table whose temperature is 100 x the pressure, except for `missing`.
    void writeGas(const QString& gas, int numdec, const QString& missing = QString()) {
        // Key i stands for pressure (i - scale) / scale, and its value is 100 times that pressure.
        // For example, i = 13 at scale 10 gives key "0.3" with value 30. Keys run from -1 to 39.
        const int scale = numdec == 1 ? 10 : 100;
        QByteArray text = "[CONVERSION]\r\nnumdec=" + QByteArray::number(numdec) + "\r\nmax=39\r\n";
        for (int i = 0; i <= 40 * scale; ++i) {
            const QString key = viewer::gasStepKey(i, scale);
            if (key == missing) continue;
            text += key.toUtf8() + "=" + QByteArray::number(double(i - scale) * 100 / scale, 'f', 1) + "\r\n";
        }
        app->writeFile("gas/" + gas + ".ini", text);
    }
};

TEST(GasKeys, StepKeys) {
    // The step is (i - scale) / scale written without trailing zeros: 0 at scale 10 gives -1, and
    // 4000 at scale 100 gives 39.
    EXPECT_EQ(viewer::gasStepKey(0, 10), "-1");
    EXPECT_EQ(viewer::gasStepKey(1, 10), "-0.9");
    EXPECT_EQ(viewer::gasStepKey(10, 10), "0");
    EXPECT_EQ(viewer::gasStepKey(13, 10), "0.3");
    EXPECT_EQ(viewer::gasStepKey(399, 10), "38.9");
    EXPECT_EQ(viewer::gasStepKey(400, 10), "39");
    EXPECT_EQ(viewer::gasStepKey(129, 100), "0.29");
    EXPECT_EQ(viewer::gasStepKey(4000, 100), "39");
}

TEST_F(RefrigerantTest, Lookups) {
    writeGas("R404A", 1, "5.5");
    writeGas("R134A", 2);
    struct Case {
        const char* gas;
        float pressure;
        std::optional<float> temperature;
    };
    // The "5.5" key is left out of R404A, yet that pressure gives 9999. Pressures above the last
    // key, 39, give nothing, while 999999 and 999998 come back unchanged.
    const Case cases[] = {
        {"R404A", 0.0f, 0.f},       {"R404A", 0.3f, 30.f},       {"R404A", 12.34f, 1230.f},
        {"R404A", -1.0f, -100.f},   {"R404A", 39.0f, 3900.f},    {"R404A", 5.5f, 9999.f},
        // Less than a step below -1 takes the -1 step (integer part toward
        // zero); a whole step below it has none.
        {"R404A", -1.05f, -100.f},  {"R404A", -1.099f, -100.f},  {"R404A", -1.1f, {}},
        {"R404A", -1.5f, {}},       {"R134A", -1.005f, -100.f},  {"R134A", -1.01f, {}},
        {"R404A", 45.0f, {}},       {"R404A", 32767.f, {}},
        {"R404A", 999999.f, 999999.f}, {"R404A", 999998.f, 999998.f},
        {"R134A", 0.29f, 29.f},     {"R134A", -1.0f, -100.f},    {"R134A", 39.0f, 3900.f},
        {"R134A", 0.3f, 30.f},      {"R134A", 39.01f, {}},
    };
    viewer::GraphState loaded[2];
    viewer::CargaGas(loaded[0], "R404A");
    viewer::CargaGas(loaded[1], "R134A");
    // A scale of 10 with an offset of -10 matches a numdec 1 table, whose first key, -1, is at
    // step 0.
    EXPECT_EQ(loaded[0].plantData.gasScale, 10);
    EXPECT_EQ(loaded[0].plantData.gasOffset, -10);
    EXPECT_EQ(loaded[1].plantData.gasScale, 100);
    for (const Case& c : cases) {
        const auto& st = loaded[QString(c.gas) == "R134A" ? 1 : 0];
        const auto t = viewer::Bar2Grados(st, c.pressure);
        // Whether a value exists is asserted first, so the optional is read only when the
        // expectation holds one.
        ASSERT_EQ(t.has_value(), c.temperature.has_value()) << c.gas << " " << c.pressure;
        if (t) {
            EXPECT_FLOAT_EQ(*t, *c.temperature) << c.gas << " " << c.pressure;
        }
    }
    EXPECT_TRUE(boxes->texts().isEmpty());
}

TEST_F(RefrigerantTest, NoTable) {
    app->writeFile("gas/NODEC.ini", "[CONVERSION]\r\n0=1\r\n");
    app->writeFile("gas/BIG.ini", "[CONVERSION]\r\nnumdec=3\r\n0=1\r\n");
    // These cover a missing name, a missing file, a file without numdec, a numdec of 3 and a name
    // with a path. Each keeps the given name, loads no table and converts nothing, but 999999
    // still passes through.
    for (const char* gas : {"", "MISSING", "NODEC", "BIG", "../gas/NODEC"}) {
        viewer::GraphState st;
        viewer::CargaGas(st, gas);
        EXPECT_EQ(st.plantData.gasName, gas);
        EXPECT_TRUE(st.plantData.gasTable.empty()) << gas;
        EXPECT_FALSE(viewer::Bar2Grados(st, 0.f)) << gas;
        EXPECT_EQ(*viewer::Bar2Grados(st, 999999.f), 999999.f);
    }
    // A loaded table is dropped when the next refrigerant has none.
    writeGas("R22", 1);
    viewer::GraphState st;
    viewer::CargaGas(st, "R22");
    ASSERT_TRUE(viewer::Bar2Grados(st, 1.f));
    // Loading a refrigerant without a table clears R22's table instead of keeping it.
    viewer::CargaGas(st, "MISSING");
    EXPECT_FALSE(viewer::Bar2Grados(st, 1.f));
    // Of the five names, only BIG, with numdec 3, raises a message.
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].startsWith("Error on CargaGas\nBIG\n"));
}

}  // namespace
}  // namespace tarsel::test
