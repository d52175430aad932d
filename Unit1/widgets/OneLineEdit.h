#pragma once

#include <QValidator>

class QLineEdit;

namespace brenmar {

// Keeps a one-line edit to one line, as the platform's one-line edit control does: of text
// pasted, dropped or set into it only what comes before its first CR or LF is taken.
class OneLineValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    // The line is never refused; text after a line break is dropped from what was inserted.
    State validate(QString& input, int& position) const override;
};

// Makes `edit` a one-line edit without a length limit.
void MakeOneLineEdit(QLineEdit& edit);

} // namespace brenmar
