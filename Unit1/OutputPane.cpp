#include "Unit1/OutputPane.h"

#include "platform/Cp932.h"
#include "whois/DisplayEncoding.h"
#include "whois/PaneText.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace brenmar {
namespace {

constexpr TextView LineBreak = "\r\n";

// A block's user state says how its bytes were shown. Blocks that the user's edits create keep
// Qt's default, MadeByUser; every block the pane fills gets a state of zero or more.
constexpr int MadeByUser = -1;
constexpr int ShownAsUtf8 = 1;
constexpr int EndsWithHiddenCr = 2;

// Follows the start of a line too long to be shown whole.
constexpr QStringView CutMark = u" \u2026";

// The line's bytes, kept only for the blocks whose shown text does not give them back.
class OriginalBytes : public QTextBlockUserData {
  public:
    explicit OriginalBytes(TextView original) : bytes(original) {}
    const Text bytes;
};

struct LineDisplay {
    QString text;
    int state = 0;
    bool roundTrips = true;
};

bool IsShownAsUtf8(int state) {
    return state != MadeByUser && (state & ShownAsUtf8) != 0;
}
bool HasHiddenCr(int state) {
    return state != MadeByUser && (state & EndsWithHiddenCr) != 0;
}

QString DecodeUtf8(TextView bytes) {
    // A byte-order mark is part of the line, not a signature to drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The text document takes CR and LF as line breaks and U+2029, U+FDD0 and U+FDD1 as block and
// frame marks; none of them may reach it inside a line. A lone CR or LF is not shown; the marks
// and 0x00 show as U+FFFD. Returns whether anything changed.
bool MakeShowable(QString& text) {
    bool changed = false;
    QString showable;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        const bool lineEnd = unit == u'\r' || unit == u'\n';
        const bool mark = unit == 0 || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1;
        if (!lineEnd && !mark) {
            if (changed) {
                showable.append(text[at]);
            }
            continue;
        }
        if (!changed) {
            changed = true;
            showable = text.left(at);
        }
        if (mark) {
            showable.append(QChar(QChar::ReplacementCharacter));
        }
    }
    if (changed) {
        text = showable;
    }
    return changed;
}

// The characters that lie wholly within the first LongestShownLine bytes of a longer line.
QString ShownStart(TextView bytes, bool utf8) {
    std::size_t end = OutputPane::LongestShownLine;
    if (utf8) {
        while ((static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
            --end; // back to the first byte of the character the cut would split
        }
        return DecodeUtf8(bytes.substr(0, end));
    }
    // The last character read from one byte more is either that byte alone or the character
    // the cut splits; those before it are the same as in the whole line.
    QString start = Cp932ToUnicode(bytes.substr(0, end + 1)).text;
    start.chop(1); // code page 932 has no characters outside the BMP
    return start;
}

LineDisplay DisplayOf(TextView bytes) {
    LineDisplay display;
    const bool utf8 = ShowsAsUtf8(bytes);
    display.state = utf8 ? ShownAsUtf8 : 0;
    if (bytes.ends_with('\r')) {
        bytes.remove_suffix(1);
        display.state |= EndsWithHiddenCr;
    }
    if (bytes.size() > OutputPane::LongestShownLine) {
        display.text = ShownStart(bytes, utf8);
        MakeShowable(display.text);
        display.text.append(CutMark);
        display.roundTrips = false;
    } else if (utf8) {
        display.text = DecodeUtf8(bytes); // well-formed, so encoding again gives the bytes
        display.roundTrips = !MakeShowable(display.text);
    } else {
        Cp932Decoded decoded = Cp932ToUnicode(bytes);
        display.text = std::move(decoded.text);
        display.roundTrips = !MakeShowable(display.text) && decoded.roundTrips;
    }
    return display;
}

Text EncodeShown(QStringView text, int state) {
    Text bytes = IsShownAsUtf8(state) ? text.toUtf8().toStdString() : UnicodeToCp932(text);
    if (HasHiddenCr(state)) {
        bytes.push_back('\r');
    }
    return bytes;
}

Text BlockBytes(const QTextBlock& block) {
    const QString text = block.text();
    if (const auto* original = static_cast<const OriginalBytes*>(block.userData())) {
        if (DisplayOf(original->bytes).text == text) {
            return original->bytes;
        }
    }
    return EncodeShown(text, block.userState());
}

std::vector<TextView> SplitAtLineBreaks(TextView bytes) {
    std::vector<TextView> lines;
    for (;;) {
        const std::size_t lineBreak = bytes.find(LineBreak);
        lines.push_back(bytes.substr(0, lineBreak));
        if (lineBreak == TextView::npos) {
            return lines;
        }
        bytes.remove_prefix(lineBreak + LineBreak.size());
    }
}

void Remember(QTextBlock& block, TextView bytes, const LineDisplay& display) {
    block.setUserState(display.state);
    block.setUserData(display.roundTrips ? nullptr : new OriginalBytes(bytes));
}

} // namespace

OutputPane::OutputPane(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this,
            &OutputPane::keepShownEncodingOnSplit);
}

Text OutputPane::text() const {
    Text text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            text.append(LineBreak);
        }
        text.append(BlockBytes(block));
    }
    return text;
}

void OutputPane::setText(const Text& text) {
    const TextView bytes = TextView(text).substr(0, text.find('\0'));
    clear();
    fillAtEnd(bytes);
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::Start);
}

void OutputPane::appendLines(const std::vector<Text>& lines) {
    if (lines.empty()) {
        return;
    }
    // The text model needs only the last line to place the line breaks. Room for all is taken
    // at once, as growing by steps would copy a line of megabytes again and again.
    const Text lastLine = BlockBytes(document()->lastBlock());
    std::size_t size = lastLine.size();
    for (const Text& line : lines) {
        size += line.size() + LineBreak.size();
    }
    Text initial;
    initial.reserve(size);
    initial.append(lastLine);
    PaneText tail(std::move(initial));
    for (const Text& line : lines) {
        tail.appendLine(line);
    }
    fillAtEnd(TextView(tail.text()).substr(lastLine.size()));
    // The control cannot undo an append, nor what came before it.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

// Adds bytes at the end of the Text. Neither the text nor the bytes hold a CR LF across their
// junction, so the bytes up to their first CR LF extend the last line and each further piece is
// a line of its own.
void OutputPane::fillAtEnd(TextView bytes) {
    const std::vector<TextView> lines = SplitAtLineBreaks(bytes);
    std::vector<LineDisplay> displays;
    displays.reserve(lines.size());
    QString shown;
    shown.reserve(static_cast<qsizetype>(bytes.size() + lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineDisplay display = DisplayOf(lines[i]);
        if (i > 0) {
            shown.append(QChar(QChar::ParagraphSeparator));
        }
        shown.append(display.text);
        display.text.clear(); // only the state and the round trip are needed further on
        displays.push_back(std::move(display));
    }

    QTextBlock block = document()->lastBlock();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    filling_ = true;
    cursor.insertText(shown);
    filling_ = false;

    // The first piece is empty when the bytes start a new line; the last line stays as it was.
    if (!lines.front().empty()) {
        Remember(block, lines.front(), displays.front());
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        block = block.next();
        Remember(block, lines[i], displays[i]);
    }
}

// Enter or a pasted line break splits a line; the part that moves to the new line keeps the
// encoding the line was shown in and takes along the hidden CR that ended it.
void OutputPane::keepShownEncodingOnSplit(int from, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved);
    if (filling_ || charsAdded == 0) {
        return;
    }
    QTextBlock first = document()->findBlock(from);
    QTextBlock last = document()->findBlock(from + charsAdded);
    if (!first.isValid() || !last.isValid() || first == last) {
        return;
    }
    const int state = first.userState() == MadeByUser ? 0 : first.userState();
    const bool lastIsNew = last.userState() == MadeByUser;
    for (QTextBlock block = first.next(); block.isValid(); block = block.next()) {
        if (block.userState() == MadeByUser) {
            block.setUserState(state & ShownAsUtf8);
        }
        if (block == last) {
            break;
        }
    }
    if (lastIsNew && HasHiddenCr(state)) {
        first.setUserState(state & ~EndsWithHiddenCr);
        last.setUserState(last.userState() | EndsWithHiddenCr);
    }
}

} // namespace brenmar
