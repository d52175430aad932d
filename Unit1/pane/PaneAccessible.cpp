#include "Unit1/pane/PaneAccessible.h"

#include "Unit1/pane/OutputPane.h"
#include "platform/AccessibleFactory.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace brenmar {
namespace {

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
            return pane()->characterIndex().text(0, pane()->characterIndex().count());
        }
        return QAccessibleWidget::text(kind);
    }

    // Reading

    QString text(int startOffset, int endOffset) const override {
        return pane()->characterIndex().text(startOffset, endOffset);
    }
    int characterCount() const override { return pane()->characterIndex().count(); }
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
