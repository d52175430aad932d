#pragma once

#include "text/Text.h"

#include <QMimeData>

#include <memory>
#include <vector>

namespace brenmar {

class PaneCaret;
class PaneStore;

// Selected text of the pane offered to the clipboard or a drag: it keeps a copy of the selected
// lines' bytes and shows them as text only when a reader asks, so that selecting and copying a
// pane of any size costs one copy of its bytes and never blocks the window decoding them.
class PaneSelectionData : public QMimeData {
  public:
    // `lines`: whole lines joined by CR LF, each shown as UTF-8 where `utf8` says; the selection
    // runs from column `fromColumn` of the first to column `toColumn` of the last.
    PaneSelectionData(Text lines, std::vector<bool> utf8, std::size_t longest, qsizetype fromColumn,
                      qsizetype toColumn);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    Text lines_;
    std::vector<bool> utf8_;
    std::size_t longest_;
    qsizetype fromColumn_;
    qsizetype toColumn_;
};

// The selection of `caret` as the clipboard and drags offer it: a copy of its lines' bytes,
// shown only when asked for; lines longer than `longest` bytes show as the pane shows them.
std::unique_ptr<QMimeData> SelectionDataOf(const PaneStore& store, const PaneCaret& caret,
                                           std::size_t longest);
// The selected characters of `caret` as shown, lines joined by LF.
QString SelectedTextOf(const PaneStore& store, const PaneCaret& caret, std::size_t longest);

} // namespace brenmar
