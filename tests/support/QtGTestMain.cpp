#include "tests/support/GTestRun.h"

#include <QApplication>

// GoogleTest programs over widgets need a running application object for their widgets and the
// clipboard.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return brenmar::test::RunAllGTests();
}
