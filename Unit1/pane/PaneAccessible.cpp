#include "Unit1/pane/PaneAccessible.h"

#include "Unit1/pane/OutputPane.h"
#include "platform/AccessibleFactory.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace brenmar {
namespace {

// Lines without a word passed over on either side of an offset when looking for the item before or
// after it; past them the answer is the blank lines' own.
constexpr int MostBlankLines = 256;

// The lines around an offset on their own, so that Qt's own rules of characters, words,
// sentences and lines answer over them as over the whole text: a line break ends every kind of
// item, so the offset's line, with the nearest line that holds a word before and after it, holds
// every answer about the offset.
class LinesAround : public QAccessibleTextInterface {
  public:
    LinesAround(const PaneCharacterIndex& index, int lineCount, int offset) {
        const int count = index.count();
        const int line = index.positionAt(std::clamp(offset, 0, count)).line;
        // A line without a word (blank, or only of characters Qt reads as no word) is passed over
        // by a question for the word before or after.
        const auto blank = [&index](int at) {
            QTextBoundaryFinder words(
                QTextBoundaryFinder::Word,
                index.text(index.offsetOf({at, 0}), index.offsetOf({at + 1, 0}) - 1));
            for (; words.position() >= 0; words.toNextBoundary()) {
                if (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
                    return false;
                }
            }
            return true;
        };
        int first = std::max(line - 1, 0);
        for (int passed = 0; first > 0 && passed < MostBlankLines && blank(first); ++passed) {
            --first;
        }
        int last = std::min(line + 1, lineCount - 1);
        for (int passed = 0; last + 1 < lineCount && passed < MostBlankLines && blank(last);
             ++passed) {
            ++last;
        }
        base_ = index.offsetOf({first, 0});
        text_ = index.text(base_, last + 1 < lineCount ? index.offsetOf({last + 1, 0}) : count);
    }

    using Answer = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                         int*) const;
    QString ask(Answer answer, int offset, QAccessible::TextBoundaryType type, int* startOffset,
                int* endOffset) const {
        // Asked for everything, the answer is the paragraph: no answer carries the whole text.
        if (type == QAccessible::NoBoundary) {
            type = QAccessible::ParagraphBoundary;
        }
        // At the very end there is no word or sentence at or after the offset; Qt's own rules
        // never come back from that question.
        const bool wordLike =
            type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary;
        if (wordLike && answer != &QAccessibleTextInterface::textBeforeOffset &&
            offset - base_ >= text_.size()) {
            *startOffset = *endOffset = offset;
            return {};
        }
        const QString text = (this->*answer)(offset - base_, type, startOffset, endOffset);
        if (*startOffset >= 0) {
            *startOffset += base_;
            *endOffset += base_;
        }
        return text;
    }

    QString text(int startOffset, int endOffset) const override {
        return text_.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

  private:
    QString text_;
    int base_ = 0;
};

class PaneAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
  public:
    explicit PaneAccessible(OutputPane* pane)
        : QAccessibleWidget(pane, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            // The line at the caret, never the whole text, which may be hundreds of megabytes.
            const PaneCharacterIndex& index = pane()->characterIndex();
            const int line = pane()->caret().line;
            return index.text(index.offsetOf({line, 0}), index.offsetOf({line + 1, 0}) - 1);
        }
        return QAccessibleWidget::text(kind);
    }

    // Reading

    QString text(int startOffset, int endOffset) const override {
        return pane()->characterIndex().text(startOffset, endOffset);
    }
    int characterCount() const override { return pane()->characterIndex().count(); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return around(offset).ask(&QAccessibleTextInterface::textBeforeOffset, offset, type,
                                  startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return around(offset).ask(&QAccessibleTextInterface::textAtOffset, offset, type,
                                  startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return around(offset).ask(&QAccessibleTextInterface::textAfterOffset, offset, type,
                                  startOffset, endOffset);
    }
    int cursorPosition() const override {
        return pane()->characterIndex().offsetOf(pane()->caret());
    }
    int selectionCount() const override { return pane()->hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && pane()->hasSelection()) {
            const int anchor = pane()->characterIndex().offsetOf(pane()->anchor());
            const int caret = cursorPosition();
            *startOffset = std::min(anchor, caret);
            *endOffset = std::max(anchor, caret);
        }
    }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QRect characterRect(int offset) const override {
        const QRect rect = pane()->characterRect(pane()->characterIndex().positionAt(offset));
        return QRect(pane()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = pane()->viewport()->mapFromGlobal(point);
        return pane()->characterIndex().offsetOf(pane()->positionAt(local));
    }

    // Selecting

    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int /*selectionIndex*/) override {
        pane()->select(pane()->caret(), pane()->caret());
    }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
        pane()->select(pane()->characterIndex().positionAt(startOffset),
                       pane()->characterIndex().positionAt(endOffset));
    }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        setCursorPosition(startIndex);
    }

    // Editing

    void deleteText(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
        pane()->run(EditCommand::Delete);
    }
    void insertText(int offset, const QString& text) override {
        setCursorPosition(offset);
        pane()->insertPlainText(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        setSelection(0, startOffset, endOffset);
        pane()->insertPlainText(text);
    }

  private:
    OutputPane* pane() const { return static_cast<OutputPane*>(widget()); }
    LinesAround around(int offset) const {
        return LinesAround(pane()->characterIndex(), pane()->lineCount(), offset);
    }
};

QAccessibleInterface* PaneInterface(const QString& className, QObject* object) {
    auto* pane = qobject_cast<OutputPane*>(object);
    if (pane != nullptr && className == QLatin1String(pane->metaObject()->className())) {
        return new PaneAccessible(pane);
    }
    return nullptr;
}

} // namespace

void InstallPaneAccessibility() {
    InstallAccessibleFactoryOnce(PaneInterface);
}

} // namespace brenmar
