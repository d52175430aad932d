#include "Unit1/pane/PaneSelectionData.h"

#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <limits>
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

bool IsAscii(TextView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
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
        const bool whole = from == 0 && !last && bytes.size() <= longest &&
                           bytes.find_first_of(TextView("\r\n\0", 3)) == TextView::npos;
        if (whole && (IsAscii(bytes) || (utf8[line] && !HoldsBreakMark(bytes)))) {
            text.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        } else if (whole && !utf8[line]) {
            text.append(Cp932ToUnicode(bytes).text.toUtf8());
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
