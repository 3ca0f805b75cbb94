/*
 * Gives each reader state its caption and colour, and paints the lamp in whatever colour was last
 * set.
 */
#include "gui/readerstatelamp.h"

#include <QCoreApplication>
#include <QPainter>

ReaderStateLamp::Look ReaderStateLamp::LookOf(codarvine::ReaderDisplayState state) {
    using codarvine::ReaderDisplayState;
    // The captions are the main window's words, translated in its context.
    switch (state) {
    case ReaderDisplayState::Absent:
        return {QCoreApplication::translate("TForm1", "Brak"), QColor(192, 192, 192)};
    case ReaderDisplayState::Disconnected:
        return {QCoreApplication::translate("TForm1", "Rozłączony"), QColor(255, 0, 0)};
    case ReaderDisplayState::Connected:
        // Connected takes the return after the switch, which also gives every path through the
        // function a value.
        break;
    }
    return {QCoreApplication::translate("TForm1", "Połączony"), QColor(0, 128, 0)};
}

ReaderStateLamp::ReaderStateLamp(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the lamp only shows; clicks go to what is under it
}

void ReaderStateLamp::setBrushColor(const QColor& colour) {
    // An unchanged colour asks for no repaint.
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
    // The 1-pixel pen is centred on the outline, so the half-pixel inset keeps it inside the
    // widget: a width of 20 is drawn from 0.5 to 19.5, and the stroke covers 0 to 20.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
