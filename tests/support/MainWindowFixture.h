#pragma once

// The real main window as the window tests drive it: shown and active, asked for a query as a
// user asks, and watched through its status bar and pane.

#include "Unit1/form/ZirerForm.h"
#include "Unit1/pane/OutputPane.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestText.h"
#include "tests/support/WindowTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace brenmar::test {

// The main window, shown and active, with the focus where the start-up puts it: in the pane.
inline std::unique_ptr<TZirerForm> ShownWindow() {
    auto window = std::make_unique<TZirerForm>();
    window->show();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the main window did not become active");
    }
    return window;
}

// For test classes whose every case starts from a fresh main window: open() in init(), close()
// in cleanup(). The window reads its files from an executable folder of its own.
class WindowPerCase {
  public:
    void open() {
        folder_ = std::make_unique<ExecutableFolderForTest>();
        window_ = ShownWindow();
    }
    void close() {
        window_.reset();
        folder_.reset();
    }
    TZirerForm& operator*() const { return *window_; }
    TZirerForm* operator->() const { return window_.get(); }

  private:
    std::unique_ptr<ExecutableFolderForTest> folder_;
    std::unique_ptr<TZirerForm> window_;
};

// Puts the server text into the server box and the query into the query box, and presses
// Enter there.
inline void AskServer(TZirerForm& w, const QString& server,
                      const QString& query = QStringLiteral("example.jp")) {
    w.ServerList->setEditText(server);
    w.InputData->setFocus();
    w.InputData->setText(query);
    QTest::keyClick(w.InputData, Qt::Key_Return);
}

// Records every status text the window shows.
class StatusLog {
  public:
    explicit StatusLog(TZirerForm& w) {
        connection_ = QObject::connect(w.Sb, &QStatusBar::messageChanged,
                                       [this](const QString& s) { texts << s; });
    }
    ~StatusLog() { QObject::disconnect(connection_); }
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;
    QStringList texts;

  private:
    QMetaObject::Connection connection_;
};

// The middle of the first character of the last shown `text` in the pane, in its view.
inline QPoint PointOn(const OutputPane& pane, const QString& text) {
    for (int line = pane.lineCount() - 1; line >= 0; --line) {
        const qsizetype column = pane.shownLine(line).indexOf(text);
        if (column >= 0) {
            return pane.characterRect({line, static_cast<int>(column)}).center();
        }
    }
    return {-1, -1};
}

inline bool PaneHolds(const TZirerForm& w, TextView bytes) {
    return w.Info->text().find(bytes) != Text::npos;
}

// Saves the pane by the window's Save as command, the path typed into its dialog, and returns
// the bytes of the file written, or a text that says what went wrong.
inline QByteArray SavedBytes(TZirerForm& w, const QString& path) {
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog& d) { TypeNameAndSave(d, path); });
    w.SaveFileAs->trigger();
    if (!script.finished()) {
        return "<the save dialog did not come or was not answered>";
    }
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly)) {
        return "<nothing saved>";
    }
    return saved.readAll();
}

// The window takes typed keys in its query box.
inline bool TakesTypedKeys(TZirerForm& w) {
    w.InputData->setFocus();
    w.InputData->clear();
    QTest::keyClicks(w.InputData, QStringLiteral("still here"));
    return w.InputData->text() == QStringLiteral("still here");
}

} // namespace brenmar::test
