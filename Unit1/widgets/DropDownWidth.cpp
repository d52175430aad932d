#include "Unit1/widgets/DropDownWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace brenmar {
namespace {

// The widest entry is among the longest ones: only those are measured, so that a list of
// hundreds of thousands of entries costs a pass over their lengths, not a measure of each.
constexpr std::size_t MeasuredEntries = 64;

int WidestEntry(const QComboBox& box) {
    std::vector<QString> entries;
    entries.reserve(static_cast<std::size_t>(box.count()));
    for (int i = 0; i < box.count(); ++i) {
        entries.push_back(box.itemText(i));
    }
    const auto measured = std::min(entries.size(), MeasuredEntries);
    std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(measured),
                      entries.end(),
                      [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QFontMetrics metrics(box.view()->font());
    int widest = 0;
    for (std::size_t i = 0; i < measured; ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(entries[i]));
    }
    return widest;
}

void FitDropDown(QComboBox& box) {
    QAbstractItemView& view = *box.view();
    // The text's margins in the list, its frame, and room for a scroll bar.
    const int margins = 2 * box.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) +
                        2 * view.frameWidth() + 8 +
                        box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    view.setMinimumWidth(std::max(box.width(), WidestEntry(box) + margins));
}

} // namespace

void KeepDropDownAsWideAsEntries(QComboBox& box) {
    QAbstractItemModel* model = box.model();
    const auto fit = [&box] { FitDropDown(box); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &box, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &box, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, &box, fit);
    FitDropDown(box);
}

} // namespace brenmar
