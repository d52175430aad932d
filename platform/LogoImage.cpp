#include "platform/LogoImage.h"

#include "platform/LogoImageAccessible.h"

#include <QMouseEvent>
#include <QPainter>

namespace brenmar {

LogoImage::LogoImage(QWidget* parent) : QWidget(parent) {
    InstallLogoAccessibility();
    setCursor(Qt::PointingHandCursor);
}

void LogoImage::setPicture(const QImage& picture, const QIcon& sharp) {
    picture_ = picture;
    sharp_ = sharp;
    update();
}

void LogoImage::paintEvent(QPaintEvent* /*event*/) {
    // Drawn at its own size from the top-left corner: a larger picture is cut at the edges and
    // around a smaller one the background shows through.
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    const qreal density = devicePixelRatioF();
    if (density > 1 && !sharp_.isNull()) {
        painter.drawPixmap(QPoint(0, 0), sharp_.pixmap(picture_.size(), density));
        return;
    }
    painter.drawImage(QPoint(0, 0), picture_);
}

void LogoImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace brenmar
