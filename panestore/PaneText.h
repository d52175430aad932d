#pragma once

#include "text/Text.h"

#include <utility>

namespace brenmar {

// The bytes that appending `line` adds to a pane whose text is empty or ends with CR LF
// (textEndsOpen == false) or ends otherwise (textEndsOpen == true), cut at the first 0x00.
Text BytesToAppend(bool textEndsOpen, TextView line);
// The same bytes, added to `out`.
void AppendLineBytes(Text& out, bool textEndsOpen, TextView line);

// The output pane's content as one Text of lines separated by CR LF.
class PaneText {
  public:
    explicit PaneText(Text initial = {}) : text_(std::move(initial)) {}
    void appendLine(TextView line);
    void clear() { text_.clear(); }
    const Text& text() const { return text_; }
    // True when the text is neither empty nor ends with CR LF.
    bool endsOpen() const;

  private:
    Text text_;
};

} // namespace brenmar
