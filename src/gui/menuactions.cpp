/*
 * Ties menu entries to the actions and settings behind them through signal connections, so that
 * after a single setup call Qt keeps the two sides in step.
 */
#include "gui/menuactions.h"

#include <QAction>
#include <QActionGroup>

#include <utility>

namespace codarvine {

void LinkMenuItem(QAction* item, QAction* action) {
    const auto follow = [item, action] {
        item->setText(action->text());
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
    };
    // QAction::changed tells only later changes, so the item takes the action's present look here.
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
}

void ShowSwitch(QAction* switchOff, QAction* switchOn, bool on) {
    switchOff->setVisible(on);
    switchOn->setVisible(!on);
}

void MakeLanguageChoice(QAction* polish, QAction* english, QObject* owner,
                        const std::function<void(Language)>& chosen) {
    auto* languages = new QActionGroup(owner);
    for (const auto& [choice, language] :
         {std::pair{polish, Language::Polish}, std::pair{english, Language::English}}) {
        languages->addAction(choice);
        choice->setChecked(CurrentLanguage() == language);
        // setChecked does not emit triggered, so `chosen` runs for the user's choice and not
        // during this setup.
        QObject::connect(choice, &QAction::triggered, owner, [chosen, language = language] { chosen(language); });
    }
}

} // namespace codarvine
