#include "Unit1/SaveOutput.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QFileDialog>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace brenmar {
namespace {

bool WriteAll(int fd, TextView bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void WriteWholeFile(const QString& path, TextView bytes) {
    const QByteArray name = QFile::encodeName(path);
    // Not blocking while opening: a named pipe without a reader would hold the program for ever;
    // it fails to open instead. Writing blocks as usual.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        throw EFCreateError(path.toStdString());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(fd, bytes);
    // A file system may report a failed write only when the file is closed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        throw EWriteError();
    }
}

SaveDialog::SaveDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool SaveDialog::execute() {
    QFileDialog dialog(owner_);
    // Qt's own dialog everywhere, so that it behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace brenmar
