// The "Po wpisaniu kodu" menu: which key, if any, the keyboard wedge types after a code, one choice checked.
#pragma once

#include "outputs/keyboardwedge.h"

#include <QObject>

class QAction;
class QActionGroup;

namespace codarvine {

class EntryEndChoice : public QObject {
    Q_OBJECT
public:
    // The three checkable actions of the menu, for nothing, Enter and Tab; not owned.
    EntryEndChoice(QAction* nothing, QAction* enter, QAction* tab, QObject* parent);

    // Checks the action of `end` without announcing it as the user's choice.
    void show(EntryEnd end);

signals:
    void chosen(codarvine::EntryEnd end);

private:
    QActionGroup* m_group;
};

} // namespace codarvine
