#include "gui/windowbehaviour.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleOption>

#include <algorithm>
#include <optional>

namespace codarvine {

namespace {

// The option of a focused control, marked as if its focus had come by the keyboard; nothing for any other.
template <typename Option> std::optional<Option> WithFocusShown(const QStyleOption* option) {
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (typed == nullptr || !typed->state.testFlag(QStyle::State_HasFocus)) {
        return std::nullopt;
    }
    Option shown = *typed;
    shown.state |= QStyle::State_KeyboardFocusChange;
    return shown;
}

// Styles draw the focus frame of a list or button only while the window's focus has last moved by the keyboard; this
// one draws it whenever the control has the focus.
class FocusShownStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButton) {
            if (const std::optional<QStyleOptionButton> shown = WithFocusShown<QStyleOptionButton>(option)) {
                QProxyStyle::drawControl(element, &*shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ComboBox) {
            if (const std::optional<QStyleOptionComboBox> shown = WithFocusShown<QStyleOptionComboBox>(option)) {
                QProxyStyle::drawComplexControl(control, &*shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// A list that drops down below its box holds at most maxVisibleItems rows and scrolls the rest; its focus frame shows
// whenever it has the focus.
class DropDownListStyle final : public FocusShownStyle {
public:
    using FocusShownStyle::FocusShownStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return FocusShownStyle::styleHint(hint, option, widget, returnData);
    }
};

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

QFont WindowFont() {
    QFont form(QStringLiteral("Arial"));
    form.setPixelSize(11);
    return form;
}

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

void PlaceGroupBoxControls(QWidget* root) {
    for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
        if (group->layout() != nullptr) {
            continue;
        }
        const QPoint origin = group->contentsRect().topLeft();
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->move(child->pos() + origin);
        }
    }
}

namespace {

// Centres the window's frame on `centre`, inside the available area of its screen as far as it fits.
void CentreFrameOn(QWidget* window, const QPoint& centre) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Before the first show the frame is not known yet and its size is the window's own; move() places the frame.
    QRect frame = window->frameGeometry();
    frame.moveCenter(centre);
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    window->move(frame.topLeft());
}

} // namespace

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        CentreFrameOn(window, screen->availableGeometry().center());
    }
}

void CentreOver(QWidget* window, const QWidget* owner) {
    CentreFrameOn(window, owner->frameGeometry().center());
}

void LimitVisibleItems(QComboBox* combo) {
    auto* style = new DropDownListStyle(combo->style()->name());
    style->setParent(combo);
    combo->setStyle(style);
    // The list's own scroll bar shows that more entries follow below the visible ones.
    combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ShowFocusFrames(QWidget* root) {
    auto* style = new FocusShownStyle(root->style()->name());
    style->setParent(root);
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setStyle(style);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (dynamic_cast<const FocusShownStyle*>(combo->style()) == nullptr) {
            combo->setStyle(style);
        }
    }
}

QList<QKeySequence> ProgramCloseKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    return keys;
}

void OpenMenuBarOnF10(QMainWindow* window) {
#if defined(Q_OS_WIN)
    Q_UNUSED(window);
#else
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    key->setObjectName(QStringLiteral("ShortcutF10"));
    QObject::connect(key, &QShortcut::activated, window, [window] {
        QMenuBar* bar = window->menuBar();
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu); // opens it, with the keyboard in it
                return;
            }
        }
    });
#endif
}

AltKeysTypeNothing::AltKeysTypeNothing(QWidget* root) : QObject(root) {
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QComboBox*>(control) != nullptr) {
            control->installEventFilter(this);
        }
    }
}

bool AltKeysTypeNothing::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) && !key->text().isEmpty() &&
           key->text().at(0).isPrint();
}

ClickFilter::ClickFilter(QWidget* control, std::function<void()> clicked)
    : QObject(control), m_clicked(std::move(clicked)) {
    control->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = true;
        return true;
    }
    const auto* control = static_cast<QWidget*>(watched);
    const bool click = m_pressed && control->rect().contains(mouse->position().toPoint());
    m_pressed = false;
    if (click) {
        m_clicked();
    }
    return true;
}

EnterPressesButton::EnterPressesButton(QWidget* root) : QObject(root) {
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->installEventFilter(this);
    }
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
        return false;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true; // a dialog must not press its default button as well
}

} // namespace codarvine
