#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

namespace brenmar {

// The logo control of both windows: draws its picture from the top-left corner at its own
// size (cut at the edges, never scaled), shows a hand cursor and a tooltip, and reports clicks.
class LogoImage : public QWidget {
    Q_OBJECT
  public:
    explicit LogoImage(QWidget* parent = nullptr);
    // `sharp`, when given, holds the same picture drawn for denser screens; it is painted in
    // place of `picture` on a screen of more than one device pixel a pixel.
    void setPicture(const QImage& picture, const QIcon& sharp = QIcon());
    const QImage& picture() const { return picture_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    QIcon sharp_;
};

} // namespace brenmar
