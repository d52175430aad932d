#include "Unit1/pane/PaneRows.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QTextOption>

namespace brenmar {
namespace {

// A line this short holds no run whose rows cost much; it is laid out as Qt does, in one pass.
constexpr qsizetype ShortText = 1024;

bool IsHangul(QChar character) {
    return character.script() == QChar::Script_Hangul;
}

// Whether a word ends in (from, end] of `text`: where a row wrapping at word boundaries may end.
// That is a space that allows a break, a break the boundary finder allows, or the text's end. Qt's
// layout breaks Korean at spaces only, where the finder breaks between syllables.
bool WordEndsWithin(const QString& text, QTextBoundaryFinder& breaks, int from, int end) {
    for (int at = from + 1; at <= end; ++at) {
        if (at >= text.size()) {
            return true;
        }
        const QChar character = text[at];
        if (character.isSpace() && character.decompositionTag() != QChar::NoBreak) {
            return true;
        }
        breaks.setPosition(at);
        if (breaks.isAtBoundary() && !(IsHangul(text[at - 1]) && IsHangul(character))) {
            return true;
        }
    }
    return false;
}

} // namespace

qreal LayOutRows(QTextLayout& layout, qreal width, qreal top) {
    const QString text = layout.text();
    // The pre-edit text is part of the rows but not of `text`.
    const bool mayHoldLongRuns = text.size() > ShortText && layout.preeditAreaText().isEmpty();
    const QTextOption atWords = layout.textOption();
    QTextOption anywhere = atWords;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, mayHoldLongRuns ? text : QString());
    qreal y = top;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        if (mayHoldLongRuns) {
            layout.setTextOption(anywhere);
            row.setLineWidth(width);
            layout.setTextOption(atWords);
            if (WordEndsWithin(text, breaks, row.textStart(), row.textStart() + row.textLength())) {
                row.setLineWidth(width);
            }
        } else {
            row.setLineWidth(width);
        }
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout.endLayout();
    return y;
}

} // namespace brenmar
