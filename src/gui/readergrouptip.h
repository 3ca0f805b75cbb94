// The reader group's tooltip: what the Zorva Reader's state means, or why the reader cannot be reached, then the PC/SC
// readers present, then the 125 kHz module's port and what its line threw away. A hover on the group explains its lamp
// in every state, the red "Rozłączony" above all.
#pragma once

#include "reader/accessfailure.h"
#include "reader/readerlink.h"
#include "reader/serial125khzframes.h"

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

// What the reader group says of a 125 kHz module.
struct ModuleTipState {
    enum class Port { Opening, Open, Lost };
    QString port; // empty: no module
    Port state = Port::Opening;
    QString why; // why the port cannot be read (Lost)
    Serial125kHzDecoder::Counts counts;
};

// The module's lines: its port, open or not and why, and the bytes and frames its line threw away; empty without a
// module. In the application's language.
QString ModuleToolTip(const ModuleTipState& module);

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
    ModuleTipState m_module;
};

} // namespace codarvine
