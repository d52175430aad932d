#pragma once

#include "whois/Text.h"

#include <QObject>
#include <QString>

class QWidget;

namespace brenmar {

// Writes `bytes` to the file at `path` exactly as they are, creating the file or emptying an
// existing one first. Throws EFCreateError naming the path when the file cannot be opened for
// writing, and EWriteError when writing fails; the file is closed either way and then holds
// what was written before the failure.
void WriteWholeFile(const QString& path, TextView bytes);

// The save dialog of a window: asks for the name of a file to save to, adds the extension "txt"
// to a name typed without one, asks before an existing file is replaced, and offers the path
// chosen last when it opens again. It uses Qt's own dialog on every desktop.
class SaveDialog : public QObject {
    Q_OBJECT
  public:
    explicit SaveDialog(QWidget* owner);

    // Shows the dialog modally. True when the user confirmed a name; `fileName()` is then the
    // full path chosen. False when the user cancelled.
    bool execute();
    const QString& fileName() const { return fileName_; }

  private:
    QWidget* owner_;
    QString fileName_;
};

} // namespace brenmar
