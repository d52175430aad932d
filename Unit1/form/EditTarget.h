#pragma once

#include "Unit1/pane/EditCommand.h"

#include <QMetaObject>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QLineEdit;
class QObject;
class QWidget;

namespace brenmar {

class OutputPane;

// An edit control as the standard edit actions see it, whichever kind it is: its state and the
// commands on it.
class EditTarget {
  public:
    // The control the actions work on when `focused` has the focus: a one-line edit of its own
    // or the output pane; a combo box's edit field is none.
    static std::optional<EditTarget> Of(QWidget* focused);

    QWidget* widget() const;
    EditState state(bool clipboardHoldsText) const;
    void run(EditCommand command) const;
    // Calls `changed` whenever the control's state may have changed.
    std::vector<QMetaObject::Connection> onChange(QObject* context,
                                                  const std::function<void()>& changed) const;

  private:
    explicit EditTarget(std::variant<QLineEdit*, OutputPane*> control) : control_(control) {}

    std::variant<QLineEdit*, OutputPane*> control_;
};

} // namespace brenmar
