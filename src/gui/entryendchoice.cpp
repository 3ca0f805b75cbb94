/*
 * Stores each key's enum value as its action's data, which serves both to announce the user's
 * choice and to find the action to check.
 */
#include "gui/entryendchoice.h"

#include <QAction>
#include <QActionGroup>

namespace codarvine {

EntryEndChoice::EntryEndChoice(QAction* nothing, QAction* enter, QAction* tab, QObject* parent)
    : QObject(parent), m_group(new QActionGroup(this)) {
    for (const auto& [choice, end] :
         {std::pair{nothing, EntryEnd::Nothing}, std::pair{enter, EntryEnd::Enter}, std::pair{tab, EntryEnd::Tab}}) {
        choice->setCheckable(true);
        choice->setData(static_cast<int>(end));
        m_group->addAction(choice);
    }
    // The group's triggered signal follows an activation of the action, not setChecked, so show()
    // announces nothing.
    connect(m_group, &QActionGroup::triggered, this,
            [this](QAction* choice) { emit chosen(static_cast<EntryEnd>(choice->data().toInt())); });
}

void EntryEndChoice::show(EntryEnd end) {
    for (QAction* choice : m_group->actions()) {
        choice->setChecked(choice->data().toInt() == static_cast<int>(end));
    }
}

} // namespace codarvine
