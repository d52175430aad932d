#pragma once

#include "Unit1/pane/OutputPane.h"

#include <QStringList>

namespace brenmar::test {

// The output pane's lines as they are on screen.
inline QStringList ShownLines(const OutputPane& pane) {
    QStringList lines;
    for (int line = 0; line < pane.lineCount(); ++line) {
        lines << pane.shownLine(line);
    }
    return lines;
}

} // namespace brenmar::test
