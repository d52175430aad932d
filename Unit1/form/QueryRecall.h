#pragma once

#include "text/Text.h"
#include "whois/QueryHistory.h"
#include "whois/SavedQueryHistory.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCompleter;
class QLineEdit;
class QMenu;
class QStringListModel;

namespace brenmar {

// The query box's memory of the queries sent: Up and Down step through them as a shell does (the
// text being typed stays as the newest entry until Enter), a drop-down offers those that start
// with what is typed, and the box's context menu clears them once the user has said so. Keeping
// them is the core's (SavedQueryHistory); this only asks it and fills the box.
class QueryRecall : public QObject {
    Q_OBJECT
  public:
    // The history kept at `path`. `start` is the window's start path, run when Enter is pressed
    // in the drop-down; `showServer` puts a recalled query's server back into the server box.
    QueryRecall(QLineEdit& box, std::string path, std::function<void()> start,
                std::function<void(const Text& server)> showServer);

    const std::vector<Text>& entries() const { return history_.entries(); }
    QCompleter* completer() const { return completer_; }
    // The context menu item "履歴を消去".
    QAction* clearAction() const { return clearAction_; }

    // The query went out with these bytes, asked by the server box's text `server`.
    void recordSent(const Text& query, const Text& server);
    // A query starts: Up starts again from the newest entry.
    void queryStarted() { step_.reset(); }
    // The box's own context menu with "履歴を消去" below it; the caller deletes it.
    QMenu* makeContextMenu();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void stepOlder();
    void stepNewer();
    bool clearConfirmed();
    void clear();
    void historyChanged();
    // Shows the entry in the box, and its server in the server box when one was recorded.
    void showEntry(std::size_t entry);

    QLineEdit& box_;
    std::function<void()> start_;
    std::function<void(const Text& server)> showServer_;
    SavedQueryHistory history_;
    HistoryStep step_;
    // What was typed before Up took the box into the history.
    QString draft_;
    QStringListModel* entries_;
    QCompleter* completer_;
    QAction* clearAction_;
};

} // namespace brenmar
