#pragma once

#include "whois/Text.h"

#include <QPlainTextEdit>

#include <vector>

namespace brenmar {

// The output pane: a multi-line edit control whose content is one Text (code page 932 bytes,
// lines separated by CR LF). Lines are appended by the pane's text model; reading the Text back
// gives exactly the bytes appended for every line the user has not edited.
class OutputPane : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit OutputPane(QWidget* parent = nullptr);
    Text text() const;
    void setText(const Text& text);
    // All lines of one read event in one edit operation.
    void appendLines(const std::vector<Text>& lines);
    // ... (display rules, Tab moves the focus)
};

} // namespace brenmar
