#include "Unit1/form/EditTarget.h"

#include "Unit1/pane/OutputPane.h"

#include <QComboBox>
#include <QLineEdit>

namespace brenmar {

std::optional<EditTarget> EditTarget::Of(QWidget* focused) {
    if (auto* pane = qobject_cast<OutputPane*>(focused)) {
        return EditTarget(pane);
    }
    auto* line = qobject_cast<QLineEdit*>(focused);
    if (line != nullptr && qobject_cast<QComboBox*>(line->parentWidget()) == nullptr) {
        return EditTarget(line);
    }
    return std::nullopt;
}

QWidget* EditTarget::widget() const {
    return std::visit([](auto* control) -> QWidget* { return control; }, control_);
}

EditState EditTarget::state(bool clipboardHoldsText) const {
    if (auto* const* line = std::get_if<QLineEdit*>(&control_)) {
        return {(*line)->hasSelectedText(), !(*line)->text().isEmpty(), (*line)->isUndoAvailable(),
                (*line)->isRedoAvailable(), clipboardHoldsText};
    }
    const OutputPane* pane = std::get<OutputPane*>(control_);
    return {pane->hasSelection(), !pane->isEmpty(), pane->isUndoAvailable(),
            pane->isRedoAvailable(), clipboardHoldsText};
}

void EditTarget::run(EditCommand command) const {
    // Both kinds name the commands alike but for Delete.
    const auto apply = [command](auto* control, auto deleteSelection) {
        switch (command) {
        case EditCommand::Undo:
            control->undo();
            break;
        case EditCommand::Redo:
            control->redo();
            break;
        case EditCommand::Cut:
            control->cut();
            break;
        case EditCommand::Copy:
            control->copy();
            break;
        case EditCommand::Paste:
            control->paste();
            break;
        case EditCommand::Delete:
            (control->*deleteSelection)();
            break;
        case EditCommand::SelectAll:
            control->selectAll();
            break;
        }
    };
    if (auto* const* line = std::get_if<QLineEdit*>(&control_)) {
        apply(*line, &QLineEdit::del);
    } else {
        apply(std::get<OutputPane*>(control_), &OutputPane::deleteSelection);
    }
}

std::vector<QMetaObject::Connection>
EditTarget::onChange(QObject* context, const std::function<void()>& changed) const {
    if (auto* const* line = std::get_if<QLineEdit*>(&control_)) {
        return {QObject::connect(*line, &QLineEdit::selectionChanged, context, changed),
                QObject::connect(*line, &QLineEdit::textChanged, context, changed)};
    }
    OutputPane* pane = std::get<OutputPane*>(control_);
    return {QObject::connect(pane, &OutputPane::selectionChanged, context, changed),
            QObject::connect(pane, &OutputPane::textChanged, context, changed),
            QObject::connect(pane, &OutputPane::undoAvailable, context, changed)};
}

} // namespace brenmar
