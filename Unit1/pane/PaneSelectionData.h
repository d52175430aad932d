#pragma once

#include "Unit1/pane/SelectionBytes.h"
#include "text/Text.h"

#include <QByteArray>
#include <QMimeData>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace brenmar {

class PaneCaret;
class PaneStore;

// Selected text of the pane offered to the clipboard or a drag. It takes a copy of the selected
// lines' bytes and at once starts showing them as UTF-8 text on a thread of its own, which then
// lets the copy go: when another program asks for the text, it is ready, or nearly so, and the
// window never decodes hundreds of megabytes while that program waits on it.
class PaneSelectionData : public QMimeData {
  public:
    // `lines`: whole lines joined by CR LF, each shown as UTF-8 where `utf8` says; the selection
    // runs from column `fromColumn` of the first to column `toColumn` of the last.
    PaneSelectionData(SelectionBytes lines, std::vector<bool> utf8, std::size_t longest,
                      qsizetype fromColumn, qsizetype toColumn);
    // Stops the thread if it is still at work.
    ~PaneSelectionData() override;
    PaneSelectionData(const PaneSelectionData&) = delete;
    PaneSelectionData& operator=(const PaneSelectionData&) = delete;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    // The text as UTF-8; waits for the thread only while it is still at work.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    std::atomic<bool> stop_ = false;
    mutable std::future<QByteArray> encoding_;
    mutable std::optional<QByteArray> text_;
};

// The characters of `lines` as PaneSelectionData offers them, as UTF-8: lines joined by LF, each
// shown as ShowLine shows it, from column `fromColumn` of the first to `toColumn` of the last.
// Stops early, with what it has, once `stop` is set.
QByteArray ShownUtf8Of(TextView lines, const std::vector<bool>& utf8, std::size_t longest,
                       qsizetype fromColumn, qsizetype toColumn, const std::atomic<bool>& stop);

// The selection of `caret` as the clipboard and drags offer it: a copy of its bytes, shown on a
// thread of its own. A selection into the hidden rest of a long line gives its real characters.
std::unique_ptr<QMimeData> SelectionDataOf(const PaneStore& store, const PaneCaret& caret);
// The selected characters of `caret`, the real ones under a " …" too, lines joined by LF.
QString SelectedTextOf(const PaneStore& store, const PaneCaret& caret);

} // namespace brenmar
