#pragma once

#include <QMetaObject>
#include <QObject>

#include <vector>

class QAction;
class QWidget;

namespace brenmar {

// The edit control that the standard edit actions work on: `focused` when it is a one-line
// edit of its own or the output pane, nothing otherwise. A combo box's edit field is none.
QWidget* EditActionTarget(QWidget* focused);

// The six standard edit actions of a window. Each works on the window's focused edit control and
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
    };

    StandardEditActions(QWidget* window, const Actions& actions);

    // Sets every action's enabled state from the current target.
    void update();

  private:
    QWidget* target() const;
    void followTarget();
    void run(QAction* action);

    QWidget* window_;
    Actions actions_;
    QWidget* followed_ = nullptr;
    std::vector<QMetaObject::Connection> targetConnections_;
    // Asking the clipboard is a round trip to the display server, so it is asked when its
    // content changes, not each time a reply changes the pane's text.
    bool clipboardHoldsText_ = false;
};

} // namespace brenmar
