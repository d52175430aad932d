"""How the end-to-end tests skip and end, as the C++ test programs do: a test that cannot run
here skips, or fails where every test must run (BRENMAR_SKIPS_FAIL=1, set by CI, which runs as
root); a run whose tests passed but not all of them ran ends with 77, which CTest shows as
skipped."""

import os
import sys
import unittest

SKIPPED_EXIT_CODE = 77


def needs_root(reason: str = "port 43 on loopback needs root"):
    """Runs the test class or method only as root."""
    if os.geteuid() == 0:
        return lambda test: test
    if os.environ.get("BRENMAR_SKIPS_FAIL") == "1":
        def fail(test):
            if isinstance(test, type):
                test.setUp = lambda self: self.fail("cannot run here: " + reason)
                return test
            return lambda self, *args, **kwargs: self.fail("cannot run here: " + reason)
        return fail
    return unittest.skip(reason)


def main(argv=None):
    """unittest.main, ending with 77 when tests were skipped and none failed."""
    program = unittest.main(argv=argv, exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED_EXIT_CODE if result.skipped else 0)
