#include "Unit1/pane/PaneRows.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <vector>

namespace brenmar {
namespace {

struct Row {
    int start;
    int length;
    qreal width;
    qreal y;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.start << ", " << row.length << ", " << row.width << ", " << row.y << "}";
}

QString Repeated(const QString& piece, qsizetype size) {
    QString text;
    while (text.size() < size) {
        text += piece;
    }
    return text;
}

std::vector<Row> RowsOf(QTextLayout& layout) {
    std::vector<Row> rows;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine row = layout.lineAt(i);
        rows.push_back({row.textStart(), row.textLength(), row.naturalTextWidth(), row.y()});
    }
    return rows;
}

void Prepare(QTextLayout& layout, const QString& text, const QFont& font) {
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
}

// The rows are the ones Qt's own layout makes, row for row, in long lines of every kind of run:
// without a break (letters, combining marks, pairs, no-break spaces, Korean), words, runs that
// fit a row exactly or just not, soft hyphens, tabs, URLs, CJK, a line break inside; at widths
// from less than a character to wider than most runs, in a fixed and a proportional face.
TEST(PaneRows, TheRowsAreTheOnesQtMakes) {
    const std::vector<QString> texts = {
        Repeated(u"xy"_qs, 20000),
        Repeated(u"word "_qs, 20000),
        Repeated(u"x"_qs, 3000) + u" a few short words "_qs + Repeated(u"y"_qs, 4000),
        u"lead "_qs + Repeated(u"z"_qs, 1500) + u"  tail"_qs,
        Repeated(u"x"_qs, 50) + u" "_qs + Repeated(u"x"_qs, 2000),
        Repeated(u"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\u3002"_qs, 6000),
        Repeated(u"\ud55c\uad6d\uc5b4\ud14d\uc2a4\ud2b8"_qs, 4000),
        Repeated(u"\ud55c\uad6d \uc5b4\ud14d\uc2a4\ud2b8 "_qs, 4000),
        Repeated(u"a\u0301"_qs, 6000),
        Repeated(u"\U0001F600"_qs, 4000),
        Repeated(u"ab\u00ADcd"_qs, 6000),
        Repeated(u"x\u00A0"_qs, 6000),
        Repeated(u"\t x"_qs, 3000),
        Repeated(u"http://example.com/a/b/c?d=e&f=g"_qs, 8000),
        Repeated(u"x"_qs, 3000) + u"\u2028"_qs + Repeated(u"y"_qs, 3000),
        Repeated(u"x"_qs, 5000) + u" \u2026"_qs,
    };
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont proportional = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const QFont& font : {fixed, proportional}) {
        for (const QString& text : texts) {
            for (const qreal width : {1.0, 37.0, 200.0, 801.5, 3000.0}) {
                QTextLayout qts;
                Prepare(qts, text, font);
                qts.beginLayout();
                qreal y = 5;
                for (QTextLine row = qts.createLine(); row.isValid(); row = qts.createLine()) {
                    row.setLineWidth(width);
                    row.setPosition(QPointF(0, y));
                    y += row.height();
                }
                qts.endLayout();
                QTextLayout ours;
                Prepare(ours, text, font);
                EXPECT_EQ(LayOutRows(ours, width, 5), y);
                EXPECT_EQ(RowsOf(ours), RowsOf(qts))
                    << font.family().toStdString() << " width " << width << " text "
                    << text.left(12).toStdString();
                EXPECT_EQ(ours.textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            }
        }
    }
}

} // namespace
} // namespace brenmar
