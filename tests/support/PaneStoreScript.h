#pragma once

#include "panestore/PaneStore.h"
#include "tests/support/PaneStoreModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brenmar {

// Checks each change the store reports against its line starts before and after: the bytes and
// lines it names, the lines before it unmoved, the lines after it moved by the difference.
class ReportedChangeCheck : public PaneChangeListener {
  public:
    explicit ReportedChangeCheck(const PaneStore& store) : store_(store) {}
    const std::string& fault() const { return fault_; }

    void storeChanging(std::size_t from, std::size_t to) override {
        size_ = store_.size();
        starts_ = PaneStoreModel::Starts(Text(store_.bytes()));
        firstLine_ = store_.lineOf(from);
        from_ = from;
        removed_ = to - from;
    }

    void storeChanged(const PaneChange& change) override {
        const auto fail = [this](const char* what) {
            if (fault_.empty()) {
                fault_ = std::string("reported change: ") + what;
            }
        };
        const bool set = change.cause == PaneChange::Cause::Set;
        if (change.from != (set ? 0 : from_) || change.removed != (set ? size_ : removed_) ||
            store_.size() != size_ - change.removed + change.inserted) {
            fail("bytes");
        }
        if (change.firstLine != (set ? 0 : firstLine_) ||
            store_.lineCount() != starts_.size() - change.linesRemoved + change.linesInserted) {
            fail("lines");
        }
        const std::vector<std::size_t> starts = PaneStoreModel::Starts(Text(store_.bytes()));
        if (starts.size() != store_.lineCount()) {
            return;
        }
        for (std::size_t line = 0; line < change.firstLine; ++line) {
            if (starts[line] != starts_[line]) {
                fail("a line before it moved");
            }
        }
        for (std::size_t line = change.firstLine + change.linesRemoved; line < starts_.size();
             ++line) {
            const std::size_t now = line - change.linesRemoved + change.linesInserted;
            if (starts[now] != starts_[line] - change.removed + change.inserted) {
                fail("a line after it");
            }
        }
    }

  private:
    const PaneStore& store_;
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
    std::size_t firstLine_ = 0;
    std::size_t from_ = 0;
    std::size_t removed_ = 0;
    std::string fault_;
};

// Runs the operations that `script` spells on a store and on the plain model beside it, and
// tells the first place where they part: bytes, line starts and ends, line states, the index's
// own check, what can be undone and redone, or the change the store reported. Empty when they
// never part.
//
// Each operation is a byte, then what it needs: 0 appends lines, 1 replaces the text, 2 and 3
// splice (3 mergeable, as typing does), 4 undoes, 5 redoes. Places are bytes taken modulo the
// text's size; texts are pieces from a small table of what makes lines and encodings differ.
inline std::string RunPaneStoreScript(const std::uint8_t* script, std::size_t size) {
    static const std::vector<Text> pieces = {
        "",         "a",        "\r",          "\n",       "\r\n",
        "\xC3\xA9", "\x93\xFA", Text(1, '\0'), "ab\r\ncd", "\xE6\x97\xA5\r",
        "\x82",     "x\r\n\r\n"};
    PaneStore store;
    ReportedChangeCheck reports(store);
    store.setListener(&reports);
    PaneStoreModel model;
    std::size_t at = 0;
    const auto next = [&]() -> std::size_t { return at < size ? script[at++] : 0; };
    const auto piece = [&] { return pieces[next() % pieces.size()]; };
    for (std::size_t step = 0; at < size; ++step) {
        const std::size_t op = next() % 6;
        if (op == 0) {
            std::vector<Text> lines(next() % 4);
            for (Text& line : lines) {
                line = piece();
                line += piece();
            }
            store.appendLines(lines);
            model.appendLines(lines);
        } else if (op == 1) {
            Text text = piece();
            text += piece();
            text += piece();
            store.setText(text);
            model.setText(text);
        } else if (op == 2 || op == 3) {
            const std::size_t length = model.text().size() + 1;
            std::size_t from = next() % length;
            std::size_t to = std::min(from + next() % 6, model.text().size());
            const Text bytes = piece();
            store.splice(from, to, bytes, op == 3);
            model.splice(from, to, bytes, op == 3);
        } else if (op == 4 && model.canUndo()) {
            store.undo();
            model.undo();
        } else if (op == 5 && model.canRedo()) {
            store.redo();
            model.redo();
        }
        const std::string where =
            "after step " + std::to_string(step) + " (op " + std::to_string(op) + "): ";
        if (const std::string fault = store.fault(); !fault.empty()) {
            return where + fault;
        }
        if (!reports.fault().empty()) {
            return where + reports.fault();
        }
        if (store.bytes() != model.text()) {
            return where + "bytes differ";
        }
        const std::vector<std::size_t> starts = PaneStoreModel::Starts(model.text());
        if (store.lineCount() != starts.size()) {
            return where + "line count";
        }
        for (std::size_t line = 0; line < starts.size(); ++line) {
            if (store.lineStart(line) != starts[line] ||
                store.lineEnd(line) != PaneStoreModel::EndOf(model.text(), starts, line)) {
                return where + "line " + std::to_string(line) + " bounds";
            }
            if (store.shownAsUtf8(line) != model.utf8()[line]) {
                return where + "line " + std::to_string(line) + " state";
            }
        }
        if (store.canUndo() != model.canUndo() || store.canRedo() != model.canRedo()) {
            return where + "undo or redo";
        }
    }
    return {};
}

} // namespace brenmar
