#pragma once

#include <QWidget>

class QHBoxLayout;
class QMainWindow;
class QToolBar;

namespace brenmar {

// The control bar: bands standing in rows, which the user drags by their grips to another place
// or row, and the logo at the right across the rows. Its height follows the rows in use.
class ControlBar : public QWidget {
    Q_OBJECT
  public:
    explicit ControlBar(QWidget* parent = nullptr);
    // Puts `band` at the end of the last row.
    void addBand(QToolBar* band);
    // Bands added from now on stand in a new row.
    void startRow();
    // Puts `logo` at the right, its top at the top of the first row.
    void setLogo(QWidget* logo);

  private:
    QMainWindow* rows_;
    QHBoxLayout* layout_;
};

} // namespace brenmar
