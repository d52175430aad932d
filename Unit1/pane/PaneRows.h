#pragma once

#include <QTextLayout>

namespace brenmar {

// Lays out all rows of `layout`, whose text option wraps at word boundaries or anywhere, at
// `width`, the first at `top`, and gives the bottom of the last one. The rows are those Qt lays
// out itself, at a cost in step with the text's length.
//
// Qt measures a row's first word to its end before it falls back to breaking anywhere, so every
// row of a long run without a break costs the rest of the run: a 64 KiB line of letters takes
// 70 ms. Here a row is first laid out breaking anywhere; where it ends before its first word
// does, that word did not fit, and Qt would have fallen back to the same row. Only other rows are
// laid out again at word boundaries.
qreal LayOutRows(QTextLayout& layout, qreal width, qreal top);

} // namespace brenmar
