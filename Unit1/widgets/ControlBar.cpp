#include "Unit1/widgets/ControlBar.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QToolBar>

namespace brenmar {

ControlBar::ControlBar(QWidget* parent)
    : QWidget(parent), rows_(new QMainWindow(this)), layout_(new QHBoxLayout(this)) {
    // The rows are the toolbar area of a main window of their own, which gives the bands their
    // grips, their rows and the dragging between them; nothing else of it is used. A main window
    // always starts as a window of its own, so it is made a plain child afterwards.
    rows_->setWindowFlags(Qt::Widget);
    rows_->setObjectName(QStringLiteral("ControlBarRows"));
    rows_->setContextMenuPolicy(Qt::PreventContextMenu);
    rows_->setAnimated(false);
    rows_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_->setContentsMargins(0, 0, 2, 0);
    layout_->setSpacing(4);
    layout_->addWidget(rows_, 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ControlBar::addBand(QToolBar* band) {
    band->setMovable(true);
    band->setFloatable(false);
    band->setAllowedAreas(Qt::TopToolBarArea);
    rows_->addToolBar(Qt::TopToolBarArea, band);
}

void ControlBar::startRow() {
    rows_->addToolBarBreak(Qt::TopToolBarArea);
}

void ControlBar::setLogo(QWidget* logo) {
    layout_->addWidget(logo, 0, Qt::AlignTop);
}

} // namespace brenmar
