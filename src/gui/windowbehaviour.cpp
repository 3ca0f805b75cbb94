#include "windowbehaviour.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>

#include <algorithm>

namespace codarvine {

namespace {

// A list that drops down below its box holds at most maxVisibleItems rows and scrolls the rest.
class DropDownListStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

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

bool InstallQtPolish(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace codarvine
