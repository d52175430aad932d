#include <QApplication>

#include <gtest/gtest.h>

// The pane tests need a running application object for their widgets and the clipboard.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
