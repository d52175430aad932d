#pragma once

#include "whois/Text.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <vector>

namespace brenmar {

// The output pane: a multi-line edit control whose content is one Text (code page 932 bytes,
// lines separated by CR LF). Lines are appended by the pane's text model; reading the Text back
// gives exactly the bytes appended for every line the user has not edited.
//
// Each line (block) is shown as UTF-8 when its bytes are well-formed UTF-8 with at least one
// multi-byte sequence, and as code page 932 otherwise. A CR at a line's end is not shown but is
// kept. A line the user edits is written back in the encoding it was shown in. Long lines wrap,
// there is a vertical scroll bar only, and Tab moves the focus.
//
// A line longer than LongestShownLine bytes shows only the characters of its first
// LongestShownLine bytes, followed by " …": the control lays a line out in one piece, and a
// line of megabytes would hold the window up for seconds. Its bytes are kept whole for text();
// once the user edits it, it is written back as shown.
class OutputPane : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr std::size_t LongestShownLine = 64 * 1024;

    explicit OutputPane(QWidget* parent = nullptr);

    // The whole content, byte for byte as it is saved.
    Text text() const;
    // Replaces the content, taken up to its first 0x00; the caret goes to the start.
    void setText(const Text& text);
    // All lines of one read event in one edit operation, each by the pane's text model. The
    // caret goes to the end and the view follows it; what the user did before cannot be undone
    // past this point.
    void appendLines(const std::vector<Text>& lines);

  private:
    void fillAtEnd(TextView bytes);
    void keepShownEncodingOnSplit(int from, int charsRemoved, int charsAdded);

    // Set while the pane itself fills the document, whose changes are no user edits.
    bool filling_ = false;
};

} // namespace brenmar
