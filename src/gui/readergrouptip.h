// The reader group's tooltip: what the Zorva Reader's state means, or why the reader cannot be reached, then the PC/SC
// readers present. A hover on the group explains its lamp in every state, the red "Rozłączony" above all.
#pragma once

#include "reader/accessfailure.h"
#include "reader/readerlink.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace codarvine {

class ReaderSession;

// The tooltip for a shown state (none while the form's own caption stands), whether the session has told a reason the
// reader cannot be reached, and the session's hint (that reason and the PC/SC readers). A reason says why the lamp is
// red on its own, so the state's sentence then stays out. In the application's language.
QString ReaderGroupToolTip(std::optional<ReaderDisplayState> state, bool reasonTold, const QString& sessionHint);

// Keeps `group`'s tooltip to what `session` tells, in the language of the moment.
class ReaderGroupTip : public QObject {
    Q_OBJECT
public:
    ReaderGroupTip(QWidget* group, const ReaderSession& session);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QWidget* m_group;
    std::optional<ReaderDisplayState> m_state;
    bool m_reasonTold = false;
    QString m_hint;
};

} // namespace codarvine
