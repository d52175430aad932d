#pragma once

#include "text/Text.h"

class QWidget;

namespace brenmar {
class PaneStore;
}

#include <QObject>
#include <QString>

namespace brenmar {

// Makes `bytes`, exactly as they are, the whole content of the file at `path` by
// ReplaceFileContent: EFCreateError naming the path when the file may not be written or is no
// regular file, EWriteError when writing fails, and on either an existing file keeps its
// earlier content.
void WriteWholeFile(const QString& path, TextView bytes);

// The pane's text for the tools of today's systems: each line as the pane shows it (code page
// 932 or UTF-8 as the line is shown, without the CR it hides, nothing cut off) in UTF-8, each
// line break an LF.
Text PaneTextAsUtf8(const PaneStore& store);

// The file name Save as proposes for a query: the query's text with "/", control characters and
// leading dots made "_" and blanks around it dropped, and ".txt"; empty for an empty query.
QString ProposedSaveName(const QString& query);

// The save dialog of a window: asks for the name of a file to save to, adds the extension "txt"
// to a name typed without one, asks before an existing file is replaced, and offers the path
// chosen last when it opens again. It uses Qt's own dialog on every desktop. Its file types:
// the pane's text (its bytes, the default), the pane's text in UTF-8 with LF line ends, and,
// where offered, "RDAP JSON (*.json)", the body of the RDAP answer shown (extension "json").
class SaveDialog : public QObject {
    Q_OBJECT
  public:
    explicit SaveDialog(QWidget* owner);

    enum class Kind { PaneBytes, PaneUtf8, RdapJson };

    // Shows the dialog modally, with `proposedName` (when not empty) in the folder chosen last,
    // or else the path chosen last, and with the type "RDAP JSON" when `offerRdapJson`. True
    // when the user confirmed a name; `fileName()` is then the full path chosen. False when the
    // user cancelled.
    bool execute(const QString& proposedName = {}, bool offerRdapJson = false);
    const QString& fileName() const { return fileName_; }
    // The type the user chose.
    Kind kind() const { return kind_; }

  private:
    QWidget* owner_;
    QString fileName_;
    Kind kind_ = Kind::PaneBytes;
};

} // namespace brenmar
