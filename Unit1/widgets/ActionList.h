#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <vector>

namespace brenmar {

class ImageList;

// One entry of an action list as the layout gives it. Texts are UTF-8; a null hint and an
// image index of -1 mean none.
struct ActionSettings {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    int imageIndex;
    // Shown beside the caption in a menu.
    QKeySequence shortcut;
    // Other keys that run the action too.
    QList<QKeySequence> otherShortcuts = {};
};

// An action list: the window's commands in their order, each with its category, caption, hint,
// image and shortcut. Every action belongs to the window, so its shortcut works wherever the
// focus is in it, also when no menu or button shows the action.
class ActionList : public QObject {
    Q_OBJECT
  public:
    ActionList(const ImageList& images, QWidget* window);
    QAction* add(const ActionSettings& settings);
    const std::vector<QAction*>& actions() const { return actions_; }
    static QString category(const QAction* action);
    // The hint as the layout gives it, empty when there is none.
    static QString hint(const QAction* action);

  private:
    const ImageList& images_;
    QWidget* window_;
    std::vector<QAction*> actions_;
};

} // namespace brenmar
