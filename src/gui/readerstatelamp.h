// The reader state lamp: a rounded rectangle filled with the colour of the reader link's state.
#pragma once

#include <QColor>
#include <QWidget>

class ReaderStateLamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
public:
    explicit ReaderStateLamp(QWidget* parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brush{192, 192, 192}; // silver: no reader link
};
