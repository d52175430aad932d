#include "Unit1/pane/PaneSelectionData.h"

#include "Unit1/pane/PaneCaret.h"
#include "Unit1/pane/PaneLine.h"
#include "panestore/PaneStore.h"
#include "text/Cp932Codec.h"

#include <algorithm>
#include <limits>
#include <thread>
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
    return std::make_unique<PaneSelectionData>(SelectionBytes(selected.bytes),
                                               std::move(selected.utf8), Unshortened, 0, ToTheEnd);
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

} // namespace

namespace {

// What ShownUtf8Of is asked for, which every part of the work reads.
struct ShownSelection {
    TextView lines;
    const std::vector<bool>& utf8;
    std::size_t longest;
    qsizetype fromColumn;
    qsizetype toColumn;
    const std::atomic<bool>& stop;
};

// A part of the selection: whole lines from `firstLine`, which begins at byte `start`, up to
// the line that begins at byte `end` (TextView::npos: to the last).
struct Part {
    std::size_t firstLine = 0;
    std::size_t start = 0;
    std::size_t end = TextView::npos;
};

// Shows the lines of `part`, each followed by its LF but the last of all, into `out` when it is
// given (with room for what they take), and returns how many bytes they take. `scratch` is room
// the caller keeps from line to line.
std::size_t ShowPart(const ShownSelection& selection, const Part& part, char* out,
                     std::string& scratch) {
    const TextView lines = selection.lines;
    const std::vector<bool>& utf8 = selection.utf8;
    std::size_t size = 0;
    const auto put = [&](const char* bytes, std::size_t length) {
        if (out != nullptr) {
            std::memcpy(out + size, bytes, length);
        }
        size += length;
    };
    std::size_t start = part.start;
    for (std::size_t line = part.firstLine;
         line < utf8.size() && !selection.stop.load(std::memory_order_relaxed); ++line) {
        const std::size_t lineBreak = FindLineBreak(lines, start);
        const std::size_t lineEnd = lineBreak == TextView::npos ? lines.size() : lineBreak;
        const TextView bytes = lines.substr(start, lineEnd - start);
        const qsizetype from = line == 0 ? selection.fromColumn : 0;
        const bool last = line + 1 == utf8.size();
        // A whole line without CR, LF or 0x00 (bar the CR a line break sent as CR CR LF leaves
        // at its end, which is never shown) shows as its own bytes when they are ASCII or UTF-8
        // (bar the marks a layout takes as breaks), and as their plain decoding in code page
        // 932: no character of it is dropped or replaced.
        TextView plain = bytes;
        if (plain.ends_with('\r')) {
            plain.remove_suffix(1);
        }
        const LineBytes kind = LineBytesOf(plain);
        const bool whole = from == 0 && !last && plain.size() <= selection.longest && !kind.marks;
        if (whole && (kind.ascii || (utf8[line] && !HoldsBreakMark(plain)))) {
            put(plain.data(), plain.size());
        } else if (whole && !utf8[line]) {
            scratch.resize(3 * plain.size());
            const char* decoded = DecodeCp932AsUtf8(plain, scratch.data());
            put(scratch.data(), static_cast<std::size_t>(decoded - scratch.data()));
        } else {
            const QString shown = ShowLine(bytes, utf8[line], selection.longest).text;
            const qsizetype to = last ? selection.toColumn : shown.size();
            const QByteArray text = QStringView(shown).mid(from, to - from).toUtf8();
            put(text.constData(), static_cast<std::size_t>(text.size()));
        }
        if (!last) {
            put("\n", 1);
        }
        start = lineEnd + 2;
        if (lineBreak == TextView::npos || start >= part.end) {
            break;
        }
    }
    return size;
}

// How many line breaks the bytes [start, end) hold.
std::size_t LineBreaksIn(TextView lines, std::size_t start, std::size_t end) {
    std::size_t count = 0;
    for (std::size_t at = start; (at = FindLineBreak(lines, at)) < end; at += 2) {
        ++count;
    }
    return count;
}

// Parts of about the same size that begin at line starts, so that each thread shows whole
// lines; the first line of each is left to be counted.
std::vector<Part> PartsOf(TextView lines, std::size_t count) {
    std::vector<Part> parts(1);
    for (std::size_t part = 1; part < count; ++part) {
        const std::size_t lineBreak =
            FindLineBreak(lines, std::max(parts.back().start, part * lines.size() / count));
        if (lineBreak == TextView::npos) {
            break;
        }
        parts.back().end = lineBreak + 2;
        parts.push_back({0, lineBreak + 2, TextView::npos});
    }
    return parts;
}

// Runs `work(i)` for each i below `count`, each on a thread of its own but the last.
template <typename Work> void InParallel(std::size_t count, const Work& work) {
    std::vector<std::thread> workers;
    workers.reserve(count);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        workers.emplace_back([&work, i] { work(i); });
    }
    work(count - 1);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// Below this a part is not worth a thread of its own.
constexpr std::size_t BytesPerThread = 2 << 20;

} // namespace

QByteArray ShownUtf8Of(TextView lines, const std::vector<bool>& utf8, std::size_t longest,
                       qsizetype fromColumn, qsizetype toColumn, const std::atomic<bool>& stop) {
    const ShownSelection selection{lines, utf8, longest, fromColumn, toColumn, stop};
    std::vector<Part> parts =
        PartsOf(lines, std::clamp<std::size_t>(lines.size() / BytesPerThread, 1,
                                               std::max(1U, std::thread::hardware_concurrency())));
    // Each part counts its line breaks, which tell the next which line it begins with, and
    // what its text takes; then each shows its lines in its own place of the one text, so that
    // the text is never copied whole.
    std::vector<std::size_t> breaks(parts.size(), 0);
    std::vector<std::size_t> sizes(parts.size(), 0);
    InParallel(parts.size(), [&](std::size_t i) {
        if (i + 1 < parts.size()) {
            breaks[i] = LineBreaksIn(lines, parts[i].start, parts[i].end);
        }
    });
    for (std::size_t i = 1; i < parts.size(); ++i) {
        parts[i].firstLine = parts[i - 1].firstLine + breaks[i - 1];
    }
    InParallel(parts.size(), [&](std::size_t i) {
        std::string scratch;
        sizes[i] = ShowPart(selection, parts[i], nullptr, scratch);
    });
    std::size_t total = 0;
    for (std::size_t& size : sizes) {
        total += std::exchange(size, total);
    }
    QByteArray text(static_cast<qsizetype>(total), Qt::Uninitialized);
    InParallel(parts.size(), [&](std::size_t i) {
        std::string scratch;
        ShowPart(selection, parts[i], text.data() + sizes[i], scratch);
    });
    if (stop.load(std::memory_order_relaxed)) {
        return {};
    }
    return text;
}

PaneSelectionData::PaneSelectionData(SelectionBytes lines, std::vector<bool> utf8,
                                     std::size_t longest, qsizetype fromColumn,
                                     qsizetype toColumn) {
    encoding_ =
        std::async(std::launch::async, [this, lines = std::move(lines), utf8 = std::move(utf8),
                                        longest, fromColumn, toColumn]() mutable {
            QByteArray text = ShownUtf8Of(lines.view(), utf8, longest, fromColumn, toColumn, stop_);
            // The bytes are let go as soon as their text is made, so that only one copy is held.
            lines.clear();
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
