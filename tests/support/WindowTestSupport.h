#pragma once

// What the window tests share: an executable folder of the test's own, and the answering of the
// message boxes that the windows open.

#include "platform/ExecutableFolder.h"
#include "platform/ProgramFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <utility>

namespace brenmar::test {

// A fresh folder under a temporary one, its name holding a double-byte character, that the
// windows take as the executable folder.
class ExecutableFolderForTest {
  public:
    ExecutableFolderForTest() {
        static int count = 0;
        path_ = root_.filePath(QStringLiteral("表示%1").arg(++count));
        QDir().mkpath(path_);
        OverrideExecutableFolderForTesting(path_.toStdString() + "/");
    }
    ~ExecutableFolderForTest() { OverrideExecutableFolderForTesting(""); }

    QString path(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    void makeFolder(const QString& name) const { QDir().mkpath(path(name)); }
    // A step that must meet permission bits leaves root's rights; the user it runs as must be
    // able to reach the executable folder, which is made under a folder only its owner searches.
    void letOthersSearch() const {
        const QString root = QFileInfo(path_).absolutePath();
        QFile::setPermissions(root, QFile::permissions(root) | QFile::ExeOther | QFile::ExeGroup);
    }

  private:
    QTemporaryDir root_;
    QString path_;
};

// The executable folder of an ExecutableFolderForTest laid out as an installed copy's PREFIX/bin:
// the install marker and shipped files in PREFIX/share/brenmarwhois, the administrator's files
// in PREFIX/etc/brenmarwhois.
class InstalledLayout {
  public:
    explicit InstalledLayout(const ExecutableFolderForTest& folder) : folder_(folder) {
        folder.makeFolder(Shipped);
        folder.makeFolder(Site);
        shipped(QString::fromUtf8(InstalledCopyMarker), "installed\n");
    }
    void shipped(const QString& name, const QByteArray& bytes) const {
        folder_.write(Shipped + name, bytes);
    }
    void site(const QString& name, const QByteArray& bytes) const {
        folder_.write(Site + name, bytes);
    }

  private:
    static inline const QString Shipped = QStringLiteral("../share/brenmarwhois/");
    static inline const QString Site = QStringLiteral("../etc/brenmarwhois/");
    const ExecutableFolderForTest& folder_;
};

// Points the user's configuration folder at a folder of the test's own while it lives.
class ConfigHomeForTest {
  public:
    explicit ConfigHomeForTest(const QString& folder) : before_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }
    ~ConfigHomeForTest() {
        if (before_.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", before_);
        }
    }
    ConfigHomeForTest(const ConfigHomeForTest&) = delete;
    ConfigHomeForTest& operator=(const ConfigHomeForTest&) = delete;

  private:
    QByteArray before_;
};

// What a message box showed before the test closed it.
struct ShownMessage {
    bool shown = false;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// While it lives, waits inside whatever modal loop runs for message boxes, records each one and
// presses its OK button: the first in `shown`, the texts of all of them in `texts`.
// `whileShown` runs while each box is still open. Polls every 10 ms.
class MessageBoxAnswerer {
  public:
    explicit MessageBoxAnswerer(std::function<void()> whileShown = {})
        : whileShown_(std::move(whileShown)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    ShownMessage shown;
    QStringList texts;

  private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (!shown.shown) {
            shown.shown = true;
            shown.text = box->text();
            shown.title = box->windowTitle();
            shown.icon = box->icon();
        }
        texts << box->text();
        if (whileShown_) {
            whileShown_();
        }
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->done(QMessageBox::Ok);
        }
    }

    std::function<void()> whileShown_;
    QTimer timer_;
};

} // namespace brenmar::test
