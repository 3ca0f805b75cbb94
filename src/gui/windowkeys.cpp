/*
 * Handles keys for a whole window through a shortcut and for single controls through event
 * filters. Both filter classes attach themselves in their constructors to the controls that exist
 * below the root at that moment, so they must be made after the controls. Returning true from a
 * filter ends the key press before the control sees it.
 */
#include "gui/windowkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

namespace codarvine {

QList<QKeySequence> ProgramCloseKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        // A sequence bound to both quitting and closing is listed once, at its place among the
        // quit keys.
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
            // Visibility and state are read at each press, so a menu hidden or disabled meanwhile
            // is passed over for the next.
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
    // Alt+A carries the text "a" and is swallowed; Alt+Down carries no text and still reaches a
    // drop-down list, which opens on it.
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) && !key->text().isEmpty() &&
           key->text().at(0).isPrint();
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
    // The keypad's Enter arrives with KeypadModifier set, which would fail the test for no
    // modifiers; Shift+Enter still fails it and passes through.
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
