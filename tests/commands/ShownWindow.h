#pragma once

#include "Unit1/ZirerForm.h"

#include <QTest>

#include <memory>

namespace brenmar::test {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline QByteArray Bytes(const Text& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The main window, shown and active, with the focus where the start-up puts it: in the pane.
inline std::unique_ptr<TZirerForm> ShownWindow() {
    auto window = std::make_unique<TZirerForm>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the main window did not become active");
    }
    return window;
}

} // namespace brenmar::test
