#pragma once

// How the Qt Test programs skip a case and end.

#include "tests/support/SkippedCases.h"

#include <QObject>
#include <QTest>

// Skips the current case unless `condition` holds; where every case must run, fails it.
// Like QSKIP it returns from the function it stands in.
#define SKIP_UNLESS(condition, reason)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (::brenmar::test::SkipsFail()) {                                                    \
                QFAIL("cannot run here: " reason);                                                 \
            }                                                                                      \
            ::brenmar::test::NoteSkippedCase();                                                    \
            QSKIP(reason);                                                                         \
        }                                                                                          \
    } while (false)

namespace brenmar::test {

// QTest::qExec, ending with the skipped-test code when cases skipped and none failed.
inline int RunTestCases(QObject& test, int argc, char** argv) {
    return TestProgramExitCode(QTest::qExec(&test, argc, argv));
}

} // namespace brenmar::test

// QTEST_MAIN with the skipped-test code.
#define SKIPPING_QTEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                              \
        QApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        return ::brenmar::test::RunTestCases(test, argc, argv);                                    \
    }
