#pragma once

// Answers the modal dialogs that a command opens, one step after another, from inside whatever
// modal loop is running.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <utility>

namespace brenmar::test {

// Each step waits for the modal dialog of its type to be the active one and then acts on it.
// An action runs from the event loop, not from the polling timer, so that it may open a nested
// modal dialog of its own that a later step answers. Polls every 20 ms while it lives. A step
// that finds no dialog within 10 s ends the script: from then on every modal dialog is rejected
// so that the test goes on, and `finished()` stays false.
class ModalScript {
  public:
    ModalScript() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
        sinceStep_.start();
    }

    template <typename Dialog> ModalScript& then(std::function<void(Dialog&)> act) {
        steps_.push_back({[](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; },
                          [act = std::move(act)](QWidget* w) { act(*qobject_cast<Dialog*>(w)); }});
        return *this;
    }

    // True once every step has acted.
    bool finished() const { return steps_.empty() && !pending_ && !abandoned_; }

  private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (abandoned_) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
            return;
        }
        if (!steps_.empty() && !pending_ && sinceStep_.hasExpired(10000)) {
            abandoned_ = true;
            steps_.clear();
            return;
        }
        if (pending_ || steps_.empty() || modal == nullptr || !steps_.front().matches(modal)) {
            return;
        }
        sinceStep_.restart();
        Step step = std::move(steps_.front());
        steps_.pop_front();
        pending_ = true;
        QMetaObject::invokeMethod(
            &timer_,
            [this, act = std::move(step.act), target = QPointer<QWidget>(modal)] {
                pending_ = false;
                if (target) {
                    act(target);
                }
            },
            Qt::QueuedConnection);
    }

    std::deque<Step> steps_;
    bool pending_ = false;
    bool abandoned_ = false;
    QElapsedTimer sinceStep_;
    QTimer timer_;
};

// Presses the Save button of a non-native file dialog.
inline void PressSave(QFileDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Save)
        ->click();
}

// Types `name` into a non-native file dialog's name field and presses its Save button.
inline void TypeNameAndSave(QFileDialog& dialog, const QString& name) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    PressSave(dialog);
}

// Presses one of a message box's standard buttons.
inline void Press(QMessageBox& box, QMessageBox::StandardButton button) {
    box.button(button)->click();
}

} // namespace brenmar::test
