#include "Unit1/pane/PaneSelectionData.h"

#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"
#include "text/Cp932Codec.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace brenmar {
namespace {

// The selected bytes themselves, with how each line they run through is shown: a selection
// that reaches into the hidden rest of a long line stands for the bytes under the " …".
struct SelectedLines {
    TextView bytes;
    std::vector<bool> utf8;
};

SelectedLines SelectedLinesOf(const PaneStore& store, const PaneCaret& caret) {
    const PaneCaret::ByteRange range = caret.selected();
    const std::size_t firstLine = store.lineOf(range.from);
    const std::size_t lastLine = store.lineOf(range.to);
    SelectedLines selected{store.bytesAt(range.from, range.to - range.from), {}};
    selected.utf8.reserve(lastLine - firstLine + 1);
    for (std::size_t line = firstLine; line <= lastLine; ++line) {
        selected.utf8.push_back(store.shownAsUtf8(line));
    }
    return selected;
}

// The selected characters are the real ones: none is left under a " …".
constexpr std::size_t Unshortened = TextView::npos;
constexpr qsizetype ToTheEnd = std::numeric_limits<qsizetype>::max() / 2;

} // namespace

std::unique_ptr<QMimeData> SelectionDataOf(const PaneStore& store, const PaneCaret& caret) {
    SelectedLines selected = SelectedLinesOf(store, caret);
    return std::make_unique<PaneSelectionData>(Text(selected.bytes), std::move(selected.utf8),
                                               Unshortened, 0, ToTheEnd);
}

QString SelectedTextOf(const PaneStore& store, const PaneCaret& caret) {
    if (!caret.hasSelection()) {
        return {};
    }
    const SelectedLines selected = SelectedLinesOf(store, caret);
    return ShownTextOf(selected.bytes, selected.utf8, Unshortened, 0, ToTheEnd);
}
namespace {

const QString PlainText = QStringLiteral("text/plain");

// What one pass over a line's bytes tells: whether all are ASCII, and whether any is a CR, an
// LF or 0x00, which the pane does not show as itself.
struct Bytes {
    bool ascii;
    bool marks;
};

Bytes KindOf(TextView bytes) {
    // Branch-free, so that the compiler may take many bytes a step.
    unsigned char high = 0;
    unsigned char marks = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        high |= value;
        marks |= static_cast<unsigned char>((value == '\r') | (value == '\n') | (value == 0));
    }
    return {high < 0x80, marks != 0};
}

// Code page 932 bytes without CR, LF or 0x00 as UTF-8, straight from their characters:
// `units` is room the caller keeps from line to line.
void AppendCp932AsUtf8(TextView bytes, QByteArray& text, std::u16string& units) {
    units.resize(bytes.size());
    bool roundTrips = true;
    const std::size_t count = DecodeCp932(bytes, units.data(), roundTrips);
    for (std::size_t i = 0; i < count; ++i) {
        // Every character of the code page lies in the basic plane.
        const char16_t unit = units[i];
        if (unit < 0x80) {
            text.append(static_cast<char>(unit));
        } else if (unit < 0x800) {
            text.append(static_cast<char>(0xC0 | unit >> 6));
            text.append(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            text.append(static_cast<char>(0xE0 | unit >> 12));
            text.append(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
            text.append(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
}

// U+2029, U+FDD0 or U+FDD1 in UTF-8, which the pane shows as U+FFFD.
bool HoldsBreakMark(TextView bytes) {
    return bytes.find("\xE2\x80\xA9") != TextView::npos ||
           bytes.find("\xEF\xB7\x90") != TextView::npos ||
           bytes.find("\xEF\xB7\x91") != TextView::npos;
}

} // namespace

QByteArray ShownUtf8Of(TextView lines, const std::vector<bool>& utf8, std::size_t longest,
                       qsizetype fromColumn, qsizetype toColumn, const std::atomic<bool>& stop) {
    QByteArray text;
    text.reserve(static_cast<qsizetype>(lines.size() + lines.size() / 8));
    std::u16string units;
    std::size_t start = 0;
    for (std::size_t line = 0; line < utf8.size() && !stop.load(std::memory_order_relaxed);
         ++line) {
        const std::size_t lineBreak = FindLineBreak(lines, start);
        const std::size_t end = lineBreak == TextView::npos ? lines.size() : lineBreak;
        const TextView bytes = lines.substr(start, end - start);
        const qsizetype from = line == 0 ? fromColumn : 0;
        const bool last = line + 1 == utf8.size();
        // A whole line without CR, LF or 0x00 shows as its own bytes when they are ASCII or
        // UTF-8 (bar the marks a layout takes as breaks), and as their plain decoding in code
        // page 932: no character of it is dropped or replaced.
        const Bytes kind = KindOf(bytes);
        const bool whole = from == 0 && !last && bytes.size() <= longest && !kind.marks;
        if (whole && (kind.ascii || (utf8[line] && !HoldsBreakMark(bytes)))) {
            text.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        } else if (whole && !utf8[line]) {
            AppendCp932AsUtf8(bytes, text, units);
        } else {
            const QString shown = ShowLine(bytes, utf8[line], longest).text;
            const qsizetype to = last ? toColumn : shown.size();
            text.append(QStringView(shown).mid(from, to - from).toUtf8());
        }
        if (!last) {
            text.append('\n');
        }
        start = end + 2;
    }
    return text;
}

PaneSelectionData::PaneSelectionData(Text lines, std::vector<bool> utf8, std::size_t longest,
                                     qsizetype fromColumn, qsizetype toColumn) {
    encoding_ =
        std::async(std::launch::async, [this, lines = std::move(lines), utf8 = std::move(utf8),
                                        longest, fromColumn, toColumn]() mutable {
            QByteArray text = ShownUtf8Of(lines, utf8, longest, fromColumn, toColumn, stop_);
            // The bytes are let go as soon as their text is made, so that only one copy is held.
            Text().swap(lines);
            return text;
        });
}

PaneSelectionData::~PaneSelectionData() {
    stop_ = true;
    if (encoding_.valid()) {
        encoding_.wait();
    }
}

QStringList PaneSelectionData::formats() const {
    return {PlainText};
}

bool PaneSelectionData::hasFormat(const QString& mimeType) const {
    return mimeType == PlainText;
}

QVariant PaneSelectionData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != PlainText) {
        return QMimeData::retrieveData(mimeType, type);
    }
    if (!text_) {
        text_ = encoding_.get();
    }
    if (type.id() == QMetaType::QString) {
        return QString::fromUtf8(*text_);
    }
    return *text_;
}

} // namespace brenmar
