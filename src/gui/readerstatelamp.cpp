#include "gui/readerstatelamp.h"

#include <QPainter>

ReaderStateLamp::ReaderStateLamp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the lamp only shows; clicks go to what is under it
}

void ReaderStateLamp::setBrushColor(const QColor& colour) {
    if (colour != m_brush) {
        m_brush = colour;
        update();
    }
}

void ReaderStateLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(m_brush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
