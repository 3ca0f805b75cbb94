#include "gui/fieldbinding.h"

#include "conversion/inputrules.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <cctype>

namespace codarvine {

namespace {

const QColor kHighlight(166, 202, 240); // sky blue: the field that keyboard mode types
const QColor kRed(255, 0, 0);           // a field that could not be read

QString ToQt(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

FieldBinding::FieldBinding(FieldModel& model, QObject* parent) : QObject(parent), m_model(model) {}

void FieldBinding::bindAll(QWidget* root) {
    for (const FieldInfo& info : AllFields()) {
        QWidget* w = root->findChild<QWidget*>(
            QString::fromLatin1(info.componentName.data(), static_cast<qsizetype>(info.componentName.size())));
        Q_ASSERT(w != nullptr);
        m_widgets[Index(info.id)] = w;
        w->installEventFilter(this);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const FieldId id = info.id;
            connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) { textChanged(id, text); });
        }
    }
}

std::optional<FieldId> FieldBinding::fieldOf(const QObject* widget) const {
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        if (m_widgets[i] == widget) {
            return static_cast<FieldId>(i);
        }
    }
    return std::nullopt;
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<FieldId> id = fieldOf(watched);
    if (!id) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        IsEditBox(*id) ? EditClick(m_model, *id) : PanelClick(m_model, *id);
        mirror();
        emit modelChanged();
        return false;
    }
    if (event->type() == QEvent::KeyPress && !m_forwarding) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            return filterKey(edit, *id, static_cast<QKeyEvent*>(event));
        }
    }
    if (event->type() == QEvent::InputMethod && !m_forwarding) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            return commitInputMethodText(edit, static_cast<QInputMethodEvent*>(event));
        }
    }
    return false;
}

// Dead keys, compose sequences and input methods deliver their characters as a committed string instead of key
// presses. Each character is typed as a key of its own, so it meets the box's key filter and maximum length just as
// a typed one does (an accented letter is dropped like any other refused key).
bool FieldBinding::commitInputMethodText(QLineEdit* edit, QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        return false; // text still being composed is only shown, not inserted
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    m_forwarding = true;
    QApplication::sendEvent(edit, &rest);
    m_forwarding = false;
    for (const char32_t c : event->commitString().toUcs4()) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(edit, &key);
    }
    return true;
}

bool FieldBinding::filterKey(QLineEdit* edit, FieldId id, QKeyEvent* key) {
    char32_t typed = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        typed = kEnterKey;
    } else if (key->key() == Qt::Key_Delete || key->text().isEmpty()) {
        return false; // keys that type no character (arrows, Delete) are the edit box's own business
    } else {
        typed = key->text().toUcs4().value(0);
        // Ctrl with a letter is an editing command (Ctrl+V pastes, Ctrl+Z undoes) whose character is the control
        // character below 32, whatever text the platform put in the event; Ctrl+Alt is AltGr on some systems and
        // types a character.
        const Qt::KeyboardModifiers chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (chord == Qt::ControlModifier && typed < 128 && std::isalpha(static_cast<int>(typed)) != 0) {
            typed &= 0x1F;
        }
    }
    const char32_t accepted = KeyPress(m_model, id, typed);
    if (typed == kEnterKey) {
        mirror(); // the recalculation ran; the Enter itself goes on to the edit box
        emit modelChanged();
        return false;
    }
    if (accepted == kDroppedKey) {
        return true;
    }
    if (accepted != typed) {
        // Insert the normalised character the way the typed one would have been (selection, maximum length).
        QKeyEvent changed(key->type(), key->key(), key->modifiers(), QString::fromUcs4(&accepted, 1));
        m_forwarding = true;
        QApplication::sendEvent(edit, &changed);
        m_forwarding = false;
        return true;
    }
    return false;
}

void FieldBinding::textChanged(FieldId id, const QString& text) {
    if (m_mirroring) {
        return; // the program's own writes; the model already holds them
    }
    m_model[id].text = text.toStdString();
    TextChanged(m_model, id);
    mirror();
    emit modelChanged();
}

void FieldBinding::mirror() {
    m_mirroring = true;
    for (const FieldInfo& info : AllFields()) {
        QWidget* w = m_widgets[Index(info.id)];
        const FieldState& state = m_model[info.id];
        const QString hint = ToQt(state.hint);
        if (w->toolTip() != hint) {
            w->setToolTip(hint);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            mirrorEdit(edit, state, info.id == FieldId::EditDane);
        } else if (auto* panel = qobject_cast<QLabel*>(w)) {
            const QString caption = ToQt(state.text);
            if (panel->text() != caption) {
                panel->setText(caption);
            }
        }
        mirrorColour(w, state.colour, info.kind == FieldKind::Panel);
    }
    m_mirroring = false;
}

void FieldBinding::mirrorEdit(QLineEdit* edit, const FieldState& state, bool absoluteCaret) {
    if (edit->maxLength() != state.maxLength) {
        edit->setMaxLength(state.maxLength);
    }
    const QString text = ToQt(state.text);
    if (edit->text() == text) {
        return;
    }
    if (!edit->hasFocus()) {
        edit->setText(text);
        return;
    }
    // The data field keeps the caret's position; the right-aligned fields its distance from the end.
    const int oldPosition = edit->cursorPosition();
    const int fromEnd = static_cast<int>(edit->text().size()) - oldPosition;
    edit->setText(text);
    const int length = static_cast<int>(text.size());
    edit->setCursorPosition(absoluteCaret ? std::min(oldPosition, length) : std::max(0, length - fromEnd));
}

void FieldBinding::mirrorColour(QWidget* widget, FieldColour colour, bool isPanel) {
    const QPalette::ColorRole role = isPanel ? QPalette::Window : QPalette::Base;
    const QColor wanted = colour == FieldColour::Red           ? kRed
                          : colour == FieldColour::Highlighted ? kHighlight
                                                               : QApplication::palette(widget).color(role);
    if (widget->palette().color(role) != wanted) {
        QPalette palette = widget->palette();
        palette.setColor(role, wanted);
        widget->setPalette(palette);
    }
}

} // namespace codarvine
