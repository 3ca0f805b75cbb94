// The windows' keyboard beyond their design: the desktop's keys that end the program, F10 opening the menu bar, Alt
// keys that never type into a field, and Enter pressing a focused button.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QMainWindow;
class QWidget;

namespace codarvine {

// The keys that end a program of one window on this desktop: its keys for quitting, then those for closing a window.
QList<QKeySequence> ProgramCloseKeys();

// F10 opens the window's first menu, as on the desktops of Linux; Windows does that for every window itself.
void OpenMenuBarOnF10(QMainWindow* window);

// A key pressed with Alt (without Ctrl, so AltGr's characters still come) that no menu took is a command the window
// does not have: it types nothing into the line edits and drop-down lists below `root`, where a letter would change a
// code or the chosen standard without the user meaning to type.
class AltKeysTypeNothing : public QObject {
    Q_OBJECT
public:
    explicit AltKeysTypeNothing(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Enter or the keypad's Enter on a focused push button presses it, as Space does.
class EnterPressesButton : public QObject {
    Q_OBJECT
public:
    // Watches every push button below `root`.
    explicit EnterPressesButton(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace codarvine
