#include "gui/fieldbinding.h"

#include "conversion/inputrules.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

#include <cctype>

namespace codarvine {

namespace {

const QColor kHighlight(166, 202, 240); // sky blue: the field that keyboard mode types
const QColor kRed(255, 0, 0);           // a field that could not be read

QString ToQt(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Which of the three Polish plural forms a count takes: 1 znak, 2 znaki, 5 znaków (and 12 znaków, 22 znaki).
int PolishPluralForm(std::size_t n) {
    if (n == 1) {
        return 0;
    }
    const std::size_t units = n % 10;
    const std::size_t tens = n % 100;
    return units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? 1 : 2;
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
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || m_forwarding) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            insertGiven(edit, *id, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        return filterKey(edit, *id, key);
    }
    case QEvent::MouseButtonRelease:
        // Where the system has a selection, the middle button pastes it (X11).
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !edit->isReadOnly()) {
            edit->deselect();
            insertGiven(edit, *id, QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        showContextMenu(edit, *id, static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::Drop:
        return drop(edit, *id, static_cast<QDropEvent*>(event));
    case QEvent::InputMethod:
        return commitInputMethodText(edit, *id, static_cast<QInputMethodEvent*>(event));
    default:
        return false;
    }
}

// Text given whole goes in whole, read as the user meant it; the box's maximum length is raised to hold it, so that
// a text longer than the field is shown in full (red, with its reason) rather than cut into another card's number.
void FieldBinding::insertGiven(QLineEdit* edit, FieldId id, const QString& given) {
    if (edit->isReadOnly()) {
        return;
    }
    const QString text = ToQt(EditPaste(m_model, id, given.toStdString()));
    if (text.isEmpty() && !edit->hasSelectedText()) {
        return; // as the edit box's own paste: nothing to insert, nothing to replace
    }
    holdLength(edit, edit->text().size() - edit->selectedText().size() + text.size());
    edit->insert(text);
}

void FieldBinding::holdLength(QLineEdit* edit, qsizetype length) {
    if (length <= edit->maxLength()) {
        return;
    }
    // A new maximum length sets the text afresh, which loses the caret and the selection the insertion replaces.
    const int cursor = edit->cursorPosition();
    const int start = edit->selectionStart();
    const auto selected = static_cast<int>(edit->selectedText().size());
    edit->setMaxLength(static_cast<int>(length));
    if (selected > 0) {
        edit->setSelection(start, selected);
    } else {
        edit->setCursorPosition(cursor);
    }
}

// The edit box's own menu, its Paste reading the clipboard as Ctrl+V does. The menu is shown without waiting for it.
void FieldBinding::showContextMenu(QLineEdit* edit, FieldId id, QContextMenuEvent* event) {
    QMenu* menu = edit->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        // Qt 6.4 ties its Paste to the slot by name, later versions by member pointer: either is undone.
        if (disconnect(action, &QAction::triggered, edit, &QLineEdit::paste) ||
            disconnect(action, SIGNAL(triggered()), edit, SLOT(paste()))) {
            action->setObjectName(QStringLiteral("edit-paste"));
            connect(action, &QAction::triggered, edit, [this, edit, id] {
                insertGiven(edit, id, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// A drop from elsewhere goes to the edit box as the text the user meant, at the place it was dropped; text dragged
// within the box itself is only moved or copied there, as the box does it.
bool FieldBinding::drop(QLineEdit* edit, FieldId id, QDropEvent* event) {
    if (edit->isReadOnly() || !event->mimeData()->hasText() || event->source() == edit) {
        return false;
    }
    QMimeData cleaned;
    cleaned.setText(ToQt(EditPaste(m_model, id, event->mimeData()->text().toStdString())));
    holdLength(edit, edit->text().size() + cleaned.text().size()); // a drop inserts at its place, replacing nothing
    QDropEvent forwarded(event->position(), event->possibleActions(), &cleaned, event->buttons(), event->modifiers());
    forwarded.setDropAction(event->dropAction());
    m_forwarding = true;
    QApplication::sendEvent(edit, &forwarded);
    m_forwarding = false;
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
    return true;
}

// Dead keys and compose sequences deliver their one character as a committed string instead of a key press: it is
// typed as a key, so it meets the box's key filter and maximum length just as a typed one does (an accented letter
// is dropped like any other refused key). A longer committed string (an input method's, an on-screen keyboard's) is
// text given whole, as a paste.
bool FieldBinding::commitInputMethodText(QLineEdit* edit, FieldId id, QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        return false; // text still being composed is only shown, not inserted
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    m_forwarding = true;
    QApplication::sendEvent(edit, &rest);
    m_forwarding = false;
    const QList<uint> characters = event->commitString().toUcs4();
    if (characters.size() > 1) {
        insertGiven(edit, id, event->commitString());
        return true;
    }
    for (const char32_t c : characters) {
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

QString FieldBinding::toolTipFor(const FieldState& state) const {
    switch (state.problem.kind) {
    case TextProblem::Kind::Unreadable:
        return tr("Nie można odczytać: znak %1 nie pasuje do tego pola")
            .arg(ToQt(NamedCharacter(state.problem.character)));
    case TextProblem::Kind::TooLong: {
        const QString count = QString::number(state.problem.excess);
        switch (PolishPluralForm(state.problem.excess)) {
        case 0:
            return tr("Nie można odczytać: tekst jest o %1 znak za długi dla tego pola").arg(count);
        case 1:
            return tr("Nie można odczytać: tekst jest o %1 znaki za długi dla tego pola").arg(count);
        default:
            return tr("Nie można odczytać: tekst jest o %1 znaków za długi dla tego pola").arg(count);
        }
    }
    case TextProblem::Kind::None:
        break;
    }
    if (state.stale) {
        return tr("Nieaktualne: należy do poprzedniego kodu");
    }
    return ToQt(state.hint);
}

void FieldBinding::mirror() {
    m_mirroring = true;
    for (const FieldInfo& info : AllFields()) {
        QWidget* w = m_widgets[Index(info.id)];
        const FieldState& state = m_model[info.id];
        const QString toolTip = toolTipFor(state);
        if (w->toolTip() != toolTip) {
            w->setToolTip(toolTip);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            mirrorEdit(edit, state, info.id == FieldId::EditDane);
        } else if (auto* panel = qobject_cast<QLabel*>(w)) {
            const QString caption = ToQt(state.text);
            if (panel->text() != caption) {
                panel->setText(caption);
            }
        }
        mirrorColour(w, state, info.kind == FieldKind::Panel);
    }
    m_mirroring = false;
    emit mirrored();
}

void FieldBinding::mirrorEdit(QLineEdit* edit, const FieldState& state, bool absoluteCaret) {
    const QString text = ToQt(state.text);
    // A text given whole may be longer than the field; it is shown whole, and the box takes no more typed characters.
    const int maxLength = std::max(state.maxLength, static_cast<int>(text.size()));
    if (edit->maxLength() < maxLength) {
        edit->setMaxLength(maxLength); // before the text, which would otherwise be cut
    }
    if (edit->text() != text) {
        if (!edit->hasFocus()) {
            edit->setText(text);
        } else {
            // The data field keeps the caret's position; the right-aligned fields its distance from the end.
            const int oldPosition = edit->cursorPosition();
            const int fromEnd = static_cast<int>(edit->text().size()) - oldPosition;
            edit->setText(text);
            const int length = static_cast<int>(text.size());
            edit->setCursorPosition(absoluteCaret ? std::min(oldPosition, length) : std::max(0, length - fromEnd));
        }
    }
    if (edit->maxLength() != maxLength) {
        // Back to the field's length once the text fits; the new length sets the text afresh, caret and all.
        const int caret = edit->cursorPosition();
        edit->setMaxLength(maxLength);
        edit->setCursorPosition(caret);
    }
}

void FieldBinding::mirrorColour(QWidget* widget, const FieldState& state, bool isPanel) {
    const QPalette::ColorRole background = isPanel ? QPalette::Window : QPalette::Base;
    const QPalette::ColorRole foreground = isPanel ? QPalette::WindowText : QPalette::Text;
    const QPalette system = QApplication::palette(widget);
    const QColor wanted = state.colour == FieldColour::Red           ? kRed
                          : state.colour == FieldColour::Highlighted ? kHighlight
                                                                     : system.color(background);
    QPalette palette = widget->palette();
    palette.setColor(background, wanted);
    // A stale field looks disabled, yet stays enabled: its text can still be selected and copied, or typed over.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, foreground, system.color(state.stale ? QPalette::Disabled : group, foreground));
    }
    if (palette != widget->palette()) {
        widget->setPalette(palette);
    }
}

} // namespace codarvine
