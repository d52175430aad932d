#include "Unit1/pane/PaneSelectionData.h"

#include "Unit1/pane/PaneLine.h"

#include <utility>

namespace brenmar {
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
