#include "gui/lineeditpanels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>

namespace codarvine {

namespace {

// Fusion draws a line edit's panel (its base and rounded, antialiased frame) anew at every repaint, which is most of
// what a change of text costs the window. The panel depends only on its size, state and colours: drawn once into a
// picture, it is then copied. Only where the copy gives the same pixels: whole device pixels, no painter transform
// other than a whole-pixel shift, full opacity, plain colours.
class LineEditPanelCache final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element != PE_PanelLineEdit || frame == nullptr || !Cacheable(*option, *painter)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette& palette = option->palette;
        const QString key = QStringLiteral("codarvine-line-edit-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(painter->device()->devicePixelRatio())
                                .arg(static_cast<unsigned>(option->state))
                                .arg(frame->lineWidth)
                                .arg(palette.color(QPalette::Base).rgba())
                                .arg(palette.color(QPalette::Window).rgba())
                                .arg(palette.color(QPalette::Highlight).rgba())
                                .arg(static_cast<int>(option->direction));
        QPixmap panel;
        if (!QPixmapCache::find(key, &panel)) {
            const qreal ratio = painter->device()->devicePixelRatio();
            panel = QPixmap(option->rect.size() * static_cast<int>(ratio));
            panel.setDevicePixelRatio(ratio);
            panel.fill(Qt::transparent);
            QPainter onPanel(&panel);
            QStyleOptionFrame atOrigin = *frame;
            atOrigin.rect.moveTo(0, 0);
            QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
            onPanel.end();
            QPixmapCache::insert(key, panel);
        }
        painter->drawPixmap(option->rect.topLeft(), panel);
    }

private:
    static bool Cacheable(const QStyleOption& option, const QPainter& painter) {
        const qreal ratio = painter.device()->devicePixelRatio();
        const QTransform& transform = painter.worldTransform();
        const auto whole = [](qreal x) { return x == static_cast<qreal>(static_cast<int>(x)); };
        const QPalette& palette = option.palette;
        return !option.rect.isEmpty() && whole(ratio) && transform.type() <= QTransform::TxTranslate &&
               whole(transform.dx()) && whole(transform.dy()) && painter.opacity() == 1.0 &&
               painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
               palette.brush(QPalette::Base).style() == Qt::SolidPattern &&
               palette.brush(QPalette::Window).style() == Qt::SolidPattern;
    }
};

} // namespace

void CacheLineEditPanels(QWidget* root) {
    const QString name = root->style()->name();
    if (name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        return; // other styles may animate their frames or draw them from more than size, state and colours
    }
    auto* style = new LineEditPanelCache(name);
    style->setParent(root);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
            edit->setStyle(style);
        }
    }
}

} // namespace codarvine
