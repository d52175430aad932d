#pragma once

#include <QWidget>

#include <cstddef>

class QCheckBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brenmar {

// The find bar under the output pane: a one-line box, "前へ" and "次へ", a check box for the case
// of ASCII letters, the count and a close button. It searches nothing itself: it raises what the
// user asked for and shows what the window that holds it reports back. Enter and F3 ask for the
// next match, Shift with either for the previous one, and Escape closes the bar, while the focus
// is in the bar; elsewhere those keys are the window's.
class FindBar : public QWidget {
    Q_OBJECT
  public:
    // Where a search went round the end of the text, if it did.
    enum class Wrap { None, ToStart, ToEnd };

    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    bool matchCase() const;
    // The case option as the user left it in an earlier run; raises matchCaseToggled on a change.
    void setMatchCase(bool matchCase);
    // Shows the bar with `text` (the pane's selection, if any) in the box, all selected, and the
    // focus in the box.
    void start(const QString& text);

    // "3 / 120 件": the current match among all; 0 when none is current. While the count is
    // still going on, the total is a floor.
    void setCount(std::size_t current, std::size_t total, bool complete);
    // Marks the box as having no match, in colour and in words a screen reader reads.
    void setNotFound(bool notFound);
    void setWrap(Wrap wrap);

  signals:
    void textChanged(const QString& text);
    void nextRequested();
    void previousRequested();
    void matchCaseToggled(bool matchCase);
    // The bar has hidden itself; the window gives the focus back to the pane.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether `key` is one of the bar's own, pressed on `target`; acts on it when `act`.
    bool handleKey(QObject* target, const QKeyEvent& key, bool act);
    void closeBar();

    QLineEdit* box_;
    QPushButton* previous_;
    QPushButton* next_;
    QCheckBox* matchCase_;
    QLabel* count_;
    QLabel* note_;
    QToolButton* close_;
    QHBoxLayout* layout_;
};

} // namespace brenmar
