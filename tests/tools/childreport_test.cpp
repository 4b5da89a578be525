// A child program the tests start that reports undefined behaviour or a
// memory fault fails the test, whatever exit code the test expects of it.
#include "support/tarselctl.h"

#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

struct ChildCase {
    const char* name;
    const char* script;  // what the child writes to its standard error
    bool fails;
};

class ChildReport : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildReport, FailsTheTestThatStartedIt) {
    const ChildCase& c = GetParam();
    QTemporaryDir dir;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QString out;
        test::runProgram(QStringLiteral("/bin/sh"), dir.path(),
                         {QStringLiteral("-c"), QString::fromUtf8(c.script) + QStringLiteral(" >&2; exit 1")}, &out,
                         false, nullptr);
    }
    EXPECT_EQ(failures.size(), c.fails ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ChildReport,
    ::testing::Values(
        ChildCase{"undefined", "echo 'cmd.cpp:12:9: runtime error: signed integer overflow'", true},
        ChildCase{"address", "echo '==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1'", true},
        ChildCase{"leak", "echo '==7==ERROR: LeakSanitizer: detected memory leaks'", true},
        ChildCase{"refusal", "echo 'the plant does not exist'", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
