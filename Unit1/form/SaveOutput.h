#pragma once

#include "text/Text.h"

#include <QObject>
#include <QString>

class QWidget;

namespace brenmar {

// Makes `bytes`, exactly as they are, the whole content of the file at `path` by
// ReplaceFileContent: EFCreateError naming the path when the file may not be written or is no
// regular file, EWriteError when writing fails, and on either an existing file keeps its
// earlier content.
void WriteWholeFile(const QString& path, TextView bytes);

// The save dialog of a window: asks for the name of a file to save to, adds the extension "txt"
// to a name typed without one, asks before an existing file is replaced, and offers the path
// chosen last when it opens again. It uses Qt's own dialog on every desktop. Two file types:
// the pane's text, and, where offered, "RDAP JSON (*.json)", the body of the RDAP answer shown
// (extension "json").
class SaveDialog : public QObject {
    Q_OBJECT
  public:
    explicit SaveDialog(QWidget* owner);

    // Shows the dialog modally, with the type "RDAP JSON" when `offerRdapJson`. True when the
    // user confirmed a name; `fileName()` is then the full path chosen. False when the user
    // cancelled.
    bool execute(bool offerRdapJson = false);
    const QString& fileName() const { return fileName_; }
    // True when the user chose the type "RDAP JSON (*.json)".
    bool rdapJsonChosen() const { return rdapJson_; }

  private:
    QWidget* owner_;
    QString fileName_;
    bool rdapJson_ = false;
};

} // namespace brenmar
