/*
 * Runs the linked GoogleTest cases and exits with RunAllGTests' result.
 */
#include "tests/support/GTestRun.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return brenmar::test::RunAllGTests();
}
