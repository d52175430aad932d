#pragma once

namespace brenmar::test {

// The exit code of a test program whose cases passed but not all of them ran; CTest shows the
// test as skipped rather than passed (SKIP_RETURN_CODE).
inline constexpr int SkippedExitCode = 77;

// Where every case must run (CI, which runs as root, sets BRENMAR_SKIPS_FAIL=1), a case that
// cannot run fails instead of skipping.
bool SkipsFail();

// Counts a skipped case, for the exit code.
void NoteSkippedCase();

// What the test program returns after `failures` failed cases.
int TestProgramExitCode(int failures);

} // namespace brenmar::test
