#pragma once

#include "panestore/DisplayEncoding.h"
#include "panestore/PaneText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brenmar {

// What the pane's store must hold, kept the plain way: the whole text as one string, a state a
// line, and for each undo and redo step a whole copy of the text and states it goes back to.
// Undo splices the step's bytes back, since lines may have arrived after it; each line it gives
// back takes the state the copy has for a line with the same start and length, or, grown by
// arrivals, the state arriving bytes get.
class PaneStoreModel {
  public:
    struct State {
        std::string text;
        std::vector<bool> utf8{false};
    };

    const std::string& text() const { return now_.text; }
    const std::vector<bool>& utf8() const { return now_.utf8; }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // Where each line starts; a line ends two bytes before the next one starts.
    static std::vector<std::size_t> Starts(const std::string& text) {
        std::vector<std::size_t> starts{0};
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2)) {
            starts.push_back(at + 2);
        }
        return starts;
    }
    static std::size_t EndOf(const std::string& text, const std::vector<std::size_t>& starts,
                             std::size_t line) {
        return line + 1 < starts.size() ? starts[line + 1] - 2 : text.size();
    }

    void setText(TextView text) {
        now_ = State{};
        undo_.clear();
        redo_.clear();
        append(now_, std::string(text.substr(0, text.find('\0'))));
    }

    void appendLines(const std::vector<Text>& lines) {
        if (lines.empty()) {
            return;
        }
        appendTo(now_, lines);
    }

    void splice(std::size_t from, std::size_t to, TextView bytes, bool mergeable) {
        if (from == to && bytes.empty()) {
            return;
        }
        redo_.clear();
        if (!(mergeable && merges(from, to, bytes))) {
            undo_.push_back(
                {now_, from, now_.text.substr(from, to - from), Text(bytes), mergeable});
        }
        edit(from, to, bytes);
    }

    void undo() { move(undo_, redo_); }
    void redo() { move(redo_, undo_); }

  private:
    struct Step {
        State state;
        std::size_t from;
        Text removed;
        Text inserted;
        bool mergeable;
    };

    static std::size_t LineOf(const std::string& text, const std::vector<std::size_t>& starts,
                              std::size_t offset) {
        std::size_t line = 0;
        while (line + 1 < starts.size() && offset > EndOf(text, starts, line) + 1) {
            ++line;
        }
        return line;
    }

    // Lines that arrive show as their bytes read best; the last line is read again if it grew.
    static void append(State& state, const std::string& added) {
        const std::vector<std::size_t> oldStarts = Starts(state.text);
        const std::size_t oldLast = oldStarts.size() - 1;
        const std::size_t oldLastEnd = state.text.size();
        state.text += added;
        const std::vector<std::size_t> starts = Starts(state.text);
        state.utf8.resize(starts.size());
        for (std::size_t line = oldLast; line < starts.size(); ++line) {
            const std::size_t end = EndOf(state.text, starts, line);
            if (line > oldLast || end != oldLastEnd) {
                state.utf8[line] =
                    ShowsAsUtf8(TextView(state.text).substr(starts[line], end - starts[line]));
            }
        }
    }

    static void appendTo(State& state, const std::vector<Text>& lines) {
        Text added;
        for (const Text& line : lines) {
            const bool open =
                !(state.text + added).empty() && !TextView(state.text + added).ends_with("\r\n");
            AppendLineBytes(added, open, line);
        }
        append(state, added);
    }

    bool merges(std::size_t from, std::size_t to, TextView bytes) {
        if (undo_.empty() || !undo_.back().mergeable) {
            return false;
        }
        Step& step = undo_.back();
        if (from == to && from == step.from + step.inserted.size()) {
            step.inserted += bytes;
            return true;
        }
        if (!bytes.empty() || !step.inserted.empty()) {
            return false;
        }
        if (to == step.from) {
            step.from = from;
            step.removed.insert(0, now_.text.substr(from, to - from));
            return true;
        }
        if (from == step.from) {
            step.removed += now_.text.substr(from, to - from);
            return true;
        }
        return false;
    }

    // An edited line is UTF-8 when well-formed and, past ASCII, made of a UTF-8 line's bytes.
    void edit(std::size_t from, std::size_t to, TextView bytes) {
        const std::vector<std::size_t> oldStarts = Starts(now_.text);
        const std::size_t first = LineOf(now_.text, oldStarts, from);
        std::size_t last = LineOf(now_.text, oldStarts, to);
        if (to > EndOf(now_.text, oldStarts, last)) {
            ++last;
        }
        const bool firstUtf8 = now_.utf8[first];
        const bool anyUtf8 = std::any_of(now_.utf8.begin() + static_cast<std::ptrdiff_t>(first),
                                         now_.utf8.begin() + static_cast<std::ptrdiff_t>(last + 1),
                                         [](bool utf8) { return utf8; });
        now_.text.replace(from, to - from, bytes);
        const std::vector<std::size_t> starts = Starts(now_.text);
        const std::size_t made = last - first + 1 + starts.size() - oldStarts.size();
        std::vector<bool> states;
        for (std::size_t line = first; line < first + made; ++line) {
            const std::size_t end = EndOf(now_.text, starts, line);
            const TextView lineBytes = TextView(now_.text).substr(starts[line], end - starts[line]);
            const bool ascii = std::all_of(lineBytes.begin(), lineBytes.end(), [](char byte) {
                return static_cast<unsigned char>(byte) < 0x80;
            });
            states.push_back(IsWellFormedUtf8(lineBytes) && (ascii ? firstUtf8 : anyUtf8));
        }
        now_.utf8.erase(now_.utf8.begin() + static_cast<std::ptrdiff_t>(first),
                        now_.utf8.begin() + static_cast<std::ptrdiff_t>(last + 1));
        now_.utf8.insert(now_.utf8.begin() + static_cast<std::ptrdiff_t>(first), states.begin(),
                         states.end());
    }

    void move(std::vector<Step>& steps, std::vector<Step>& inverses) {
        Step step = std::move(steps.back());
        steps.pop_back();
        inverses.push_back({now_, step.from, step.inserted, step.removed, false});
        const std::vector<std::size_t> oldStarts = Starts(now_.text);
        const std::size_t first = LineOf(now_.text, oldStarts, step.from);
        std::size_t last = LineOf(now_.text, oldStarts, step.from + step.inserted.size());
        if (step.from + step.inserted.size() > EndOf(now_.text, oldStarts, last)) {
            ++last;
        }
        now_.text.replace(step.from, step.inserted.size(), step.removed);
        const std::vector<std::size_t> starts = Starts(now_.text);
        const std::vector<std::size_t> keptStarts = Starts(step.state.text);
        const std::size_t made = last - first + 1 + starts.size() - oldStarts.size();
        std::vector<bool> states;
        for (std::size_t line = first; line < first + made; ++line) {
            const std::size_t length = EndOf(now_.text, starts, line) - starts[line];
            const auto kept = std::find(keptStarts.begin(), keptStarts.end(), starts[line]);
            const auto keptLine = static_cast<std::size_t>(kept - keptStarts.begin());
            if (kept != keptStarts.end() &&
                EndOf(step.state.text, keptStarts, keptLine) - *kept == length) {
                states.push_back(step.state.utf8[keptLine]);
            } else {
                states.push_back(ShowsAsUtf8(TextView(now_.text).substr(starts[line], length)));
            }
        }
        now_.utf8.erase(now_.utf8.begin() + static_cast<std::ptrdiff_t>(first),
                        now_.utf8.begin() + static_cast<std::ptrdiff_t>(last + 1));
        now_.utf8.insert(now_.utf8.begin() + static_cast<std::ptrdiff_t>(first), states.begin(),
                         states.end());
    }

    State now_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
};

} // namespace brenmar
