#include "tests/support/SkippedCases.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace brenmar::test {

namespace {
std::atomic<int> skipped{0};
}

bool SkipsFail() {
    const char* value = std::getenv("BRENMAR_SKIPS_FAIL");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void NoteSkippedCase() {
    ++skipped;
}

int TestProgramExitCode(int failures) {
    if (failures != 0) {
        return failures;
    }
    return skipped > 0 ? SkippedExitCode : 0;
}

} // namespace brenmar::test
