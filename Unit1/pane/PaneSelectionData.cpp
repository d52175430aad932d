#include "Unit1/pane/PaneSelectionData.h"

#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"

#include <algorithm>

#include <utility>

namespace brenmar {
namespace {

// The whole lines a selection touches, how each is shown, and the columns it runs between.
struct SelectedLines {
    TextView bytes;
    std::vector<bool> utf8;
    qsizetype fromColumn;
    qsizetype toColumn;
};

SelectedLines SelectedLinesOf(const PaneStore& store, const PaneCaret& caret) {
    const PanePosition from = caret.positionOf(std::min(caret.anchor(), caret.offset()));
    const PanePosition to = caret.positionOf(std::max(caret.anchor(), caret.offset()));
    const auto firstLine = static_cast<std::size_t>(from.line);
    const auto lastLine = static_cast<std::size_t>(to.line);
    SelectedLines selected{{}, {}, from.column, to.column};
    selected.utf8.reserve(lastLine - firstLine + 1);
    for (std::size_t line = firstLine; line <= lastLine; ++line) {
        selected.utf8.push_back(store.shownAsUtf8(line));
    }
    const std::size_t start = store.lineStart(firstLine);
    selected.bytes = store.bytes().substr(start, store.lineEnd(lastLine) - start);
    return selected;
}

} // namespace

std::unique_ptr<QMimeData> SelectionDataOf(const PaneStore& store, const PaneCaret& caret,
                                           std::size_t longest) {
    SelectedLines selected = SelectedLinesOf(store, caret);
    return std::make_unique<PaneSelectionData>(Text(selected.bytes), std::move(selected.utf8),
                                               longest, selected.fromColumn, selected.toColumn);
}

QString SelectedTextOf(const PaneStore& store, const PaneCaret& caret, std::size_t longest) {
    if (!caret.hasSelection()) {
        return {};
    }
    const SelectedLines selected = SelectedLinesOf(store, caret);
    return ShownTextOf(selected.bytes, selected.utf8, longest, selected.fromColumn,
                       selected.toColumn);
}
namespace {

const QString PlainText = QStringLiteral("text/plain");

} // namespace

PaneSelectionData::PaneSelectionData(Text lines, std::vector<bool> utf8, std::size_t longest,
                                     qsizetype fromColumn, qsizetype toColumn)
    : lines_(std::move(lines)), utf8_(std::move(utf8)), longest_(longest), fromColumn_(fromColumn),
      toColumn_(toColumn) {}

QStringList PaneSelectionData::formats() const {
    return {PlainText};
}

bool PaneSelectionData::hasFormat(const QString& mimeType) const {
    return mimeType == PlainText;
}

QVariant PaneSelectionData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != PlainText) {
        return QMimeData::retrieveData(mimeType, type);
    }
    return ShownTextOf(lines_, utf8_, longest_, fromColumn_, toColumn_);
}

} // namespace brenmar
