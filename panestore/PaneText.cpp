#include "panestore/PaneText.h"

namespace brenmar {
namespace {

constexpr TextView LineBreak = "\r\n";

} // namespace

// The pane takes what is added only up to the first 0x00, as a C string would: that byte and
// everything after it are not added, the line break that would close the line included.
void AppendLineBytes(Text& out, bool textEndsOpen, TextView line) {
    const std::size_t nul = line.find('\0');
    if (textEndsOpen) {
        out.append(LineBreak);
        out.append(line.substr(0, nul));
    } else if (nul == TextView::npos) {
        out.append(line);
        out.append(LineBreak);
    } else {
        out.append(line.substr(0, nul));
    }
}

Text BytesToAppend(bool textEndsOpen, TextView line) {
    Text bytes;
    AppendLineBytes(bytes, textEndsOpen, line);
    return bytes;
}

void PaneText::appendLine(TextView line) {
    AppendLineBytes(text_, endsOpen(), line);
}

bool PaneText::endsOpen() const {
    return !text_.empty() && !TextView(text_).ends_with(LineBreak);
}

} // namespace brenmar
