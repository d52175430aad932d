#include "Unit2/CloseOnlyTitleBar.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace brenmar {
namespace {

constexpr int StripHeight = 24;

class TitleStrip : public QWidget {
  public:
    explicit TitleStrip(QDialog& window) : QWidget(&window) {
        setObjectName(QStringLiteral("CloseOnlyTitleBar"));
        setGeometry(0, 0, window.width(), StripHeight);
        auto* title = new QLabel(window.windowTitle(), this);
        title->setGeometry(8, 0, width() - StripHeight - 8, StripHeight);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("CloseButton"));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setAccessibleName(QStringLiteral("閉じる"));
        close->setFocusPolicy(Qt::NoFocus);
        close->setGeometry(width() - StripHeight, 0, StripHeight, StripHeight);
        QObject::connect(close, &QToolButton::clicked, &window, &QDialog::close);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(QPalette::Midlight));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
            window()->windowHandle()->startSystemMove();
        }
    }
};

} // namespace

bool TitleBarsDrawnByQt() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void UseCloseOnlyTitleBar(QDialog& window, bool titleBarDrawnByQt) {
    if (!titleBarDrawnByQt) {
        return;
    }
    // Qt drops the frameless hint while any title bar hint stands beside it.
    window.setWindowFlags((window.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->move(child->x(), child->y() + StripHeight);
    }
    window.setFixedSize(window.width(), window.height() + StripHeight);
    new TitleStrip(window);
    // A frameless window has no edge of its own.
    auto* edge = new QFrame(&window);
    edge->setFrameShape(QFrame::Box);
    edge->setAttribute(Qt::WA_TransparentForMouseEvents);
    edge->setGeometry(window.rect());
}

} // namespace brenmar
