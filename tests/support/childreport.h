#pragma once
// A child program's sanitizer report fails the test that started it.
#include <QByteArray>
#include <QString>

namespace tarsel::test {

// UndefinedBehaviorSanitizer writes its report to the child's standard error
// (log_path is ignored beside AddressSanitizer) and ends the child with exit
// code 1, which a test expecting a refusal would take as one. Adds a test
// failure naming `program` when `standardError` holds such a report.
void failOnSanitizerReport(const QString& program, const QByteArray& standardError);

}  // namespace tarsel::test
