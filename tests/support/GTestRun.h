#pragma once

#include "tests/support/SkippedCases.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace brenmar::test {

// RUN_ALL_TESTS, with GTEST_SKIP counted as the other test programs count their skips.
inline int RunAllGTests() {
    const int result = RUN_ALL_TESTS();
    const int skipped = testing::UnitTest::GetInstance()->skipped_test_count();
    if (result != 0 || skipped == 0) {
        return result;
    }
    if (SkipsFail()) {
        std::fprintf(stderr, "%d tests skipped where every test must run\n", skipped);
        return 1;
    }
    NoteSkippedCase();
    return TestProgramExitCode(0);
}

} // namespace brenmar::test
