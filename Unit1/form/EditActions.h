#pragma once

#include "Unit1/form/EditTarget.h"

#include <QMetaObject>
#include <QObject>

#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace brenmar {

// The standard edit actions of a window. Each works on the window's focused edit control and
// is enabled only when that control exists and the action's rule holds; a disabled action lets
// its shortcut key through to the focused control as an ordinary key. The window owns it and
// destroys it before its controls.
class StandardEditActions : public QObject {
    Q_OBJECT
  public:
    struct Actions {
        QAction* cut;
        QAction* copy;
        QAction* paste;
        QAction* del;
        QAction* selectAll;
        QAction* undo;
        QAction* redo;
    };

    StandardEditActions(QWidget* window, const Actions& actions);

    // Sets every action's enabled state from the current target.
    void update();

  private:
    std::optional<EditTarget> target() const;
    void followTarget();
    void run(EditCommand command, QAction* action);

    QWidget* window_;
    Actions actions_;
    QWidget* followed_ = nullptr;
    std::vector<QMetaObject::Connection> targetConnections_;
    // Asking the clipboard is a round trip to the display server, so it is asked when its
    // content changes, not each time a reply changes the pane's text.
    bool clipboardHoldsText_ = false;
};

} // namespace brenmar
