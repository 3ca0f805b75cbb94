// Ties the window's edit boxes and panels to the field model: typed keys go through the model's key filters, text
// given whole (paste, middle-click, context menu, drop, an input method's string) through its paste rule, text
// changes through its change rules, clicks through its click rule, and the model is mirrored back into the widgets
// (text, tooltip, colour, greyed stale text, maximum length, caret).
#pragma once

#include "conversion/fieldmodel.h"

#include <QObject>
#include <array>
#include <optional>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace codarvine {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(FieldModel& model, QObject* parent = nullptr);

    // Finds every field's widget by its component name below `root`.
    void bindAll(QWidget* root);

    QWidget* widget(FieldId id) const { return m_widgets[Index(id)]; }
    std::optional<FieldId> fieldOf(const QObject* widget) const;

    // Shows the model in the widgets; the focused edit box keeps its caret where the user left it.
    void mirror();

signals:
    // A rule of the model ran because of the user and the fields show its outcome; the window refreshes what else
    // depends on the model.
    void modelChanged();
    // The widgets have been brought up to date with the model (once per change: each mirror costs a pass over every
    // field's text, hint and colours).
    void mirrored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QLineEdit* edit, FieldId id, QKeyEvent* key);
    bool commitInputMethodText(QLineEdit* edit, FieldId id, QInputMethodEvent* event);
    void insertGiven(QLineEdit* edit, FieldId id, const QString& given);
    void holdLength(QLineEdit* edit, qsizetype length);
    void showContextMenu(QLineEdit* edit, FieldId id, QContextMenuEvent* event);
    bool drop(QLineEdit* edit, FieldId id, QDropEvent* event);
    void textChanged(FieldId id, const QString& text);
    QString toolTipFor(const FieldState& state) const;
    void mirrorEdit(QLineEdit* edit, const FieldState& state, bool absoluteCaret);
    void mirrorColour(QWidget* widget, const FieldState& state, bool isPanel);

    FieldModel& m_model;
    std::array<QWidget*, kFieldCount> m_widgets{};
    bool m_mirroring = false;
    bool m_forwarding = false;
};

} // namespace codarvine
