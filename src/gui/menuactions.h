// How the window's menu entries behave beyond their design: items that follow their actions, switches that offer the
// way away from their state, and the language choice.
#pragma once

#include "gui/language.h"

#include <functional>

class QAction;
class QObject;

namespace codarvine {

// A menu item follows its action's text, visibility and whether it can be chosen, and runs the action, as the menu of
// the design does.
void LinkMenuItem(QAction* item, QAction* action);

// A switch's menu offers the way away from its state: "off" while it is on, "on" while it is off.
void ShowSwitch(QAction* switchOff, QAction* switchOn, bool on);

// The two language entries as one choice of which one is checked, the current language's; `chosen` runs with the
// language of the entry the user chooses.
void MakeLanguageChoice(QAction* polish, QAction* english, QObject* owner, const std::function<void(Language)>& chosen);

} // namespace codarvine
