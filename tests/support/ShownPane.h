#pragma once

#include "Unit1/pane/OutputPane.h"
#include "tests/support/ShownLines.h"

#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenmar::test {

// An output pane of its own, shown on the offscreen platform.
inline std::unique_ptr<OutputPane> ShownPane(QSize size = {400, 200}) {
    auto pane = std::make_unique<OutputPane>();
    pane->resize(size);
    pane->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    return pane;
}

} // namespace brenmar::test
