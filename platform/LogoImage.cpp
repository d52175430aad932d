#include "platform/LogoImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace brenmar {

LogoImage::LogoImage(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void LogoImage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void LogoImage::paintEvent(QPaintEvent* /*event*/) {
    // Drawn at its own size from the top-left corner: a larger picture is cut at the edges and
    // around a smaller one the background shows through.
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void LogoImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace brenmar
