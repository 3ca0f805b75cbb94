// The reader state lamp: a rounded rectangle filled with the colour of the reader link's state, and the look (caption
// and colour) of each state of the Zorva Reader.
#pragma once

#include "reader/readerlink.h"

#include <QColor>
#include <QString>
#include <QWidget>

class ReaderStateLamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
public:
    // What the reader group shows for a state: the caption beside the lamp, in the application's language, and the
    // lamp's colour.
    struct Look {
        QString caption;
        QColor colour;
    };
    static Look LookOf(codarvine::ReaderDisplayState state);

    explicit ReaderStateLamp(QWidget* parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brush{192, 192, 192}; // silver: no reader link
};
