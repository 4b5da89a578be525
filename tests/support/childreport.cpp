#include "support/childreport.h"

#include <gtest/gtest.h>

namespace tarsel::test {

void failOnSanitizerReport(const QString& program, const QByteArray& standardError) {
    static const char* const marks[] = {"runtime error: ", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"};
    for (const char* mark : marks) {
        if (!standardError.contains(mark)) continue;
        ADD_FAILURE() << "sanitizer report of the child program " << program.toStdString() << ":\n"
                      << standardError.left(8000).toStdString();
        return;
    }
}

}  // namespace tarsel::test
