// What both windows do alike beyond their design: their own font, controls of a group box placed below its caption,
// a window centred where it opens, clicks on pictures and labels, Enter pressing a focused button, the keyboard focus
// drawn wherever it is, F10 opening the menu bar and Alt keys that never type into a field.
#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QComboBox;
class QMainWindow;
class QWidget;

namespace codarvine {

// The windows' layouts are fixed in pixels, designed at 96 dpi, so both bring their own font rather than the
// desktop's.
QFont WindowFont();

// Design positions of the controls in a group box are measured from the top left of its contents, below the
// caption: moves every direct child of each group box below `root` that is not in a layout by that offset. Call
// once, after the window's fonts are set (the caption's height depends on them).
void PlaceGroupBoxControls(QWidget* root);

// Moves a top-level window that is about to be shown so that its frame is centred on its screen's available area.
void CentreOnScreen(QWidget* window);

// Moves a window that is about to be shown so that its frame is centred over its owner's, kept on the screen. Qt's
// own placement guesses the size of window decorations and is off where there are none.
void CentreOver(QWidget* window, const QWidget* owner);

// Makes the open list of a drop-down list show its maximum number of visible items and scroll, as on the other
// platforms: some styles show every item of a list that cannot be typed into.
void LimitVisibleItems(QComboBox* combo);

// The focused drop-down list or button of `root` shows its focus frame however the focus came to it: at the window's
// start, after a click or by Tab alike. Styles draw that frame only after a Tab by default, so a list that has the
// focus at the start would otherwise look unfocused and the user's typing would silently change its entry. Call after
// LimitVisibleItems, whose lists draw their frame themselves.
void ShowFocusFrames(QWidget* root);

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

// Under the Fusion style, every line edit below `root` (none inside a drop-down list) draws its panel from a picture
// made once per size, state and colours instead of anew at each repaint: the same pixels, a fraction of the cost
// of a change of text. Other styles are left as they are.
void CacheLineEditPanels(QWidget* root);

// A click on a control without a click signal of its own (a label, a picture): the left button pressed and released
// over it, as on a button; releasing elsewhere cancels it.
class ClickFilter : public QObject {
    Q_OBJECT
public:
    // Watches `control`; `clicked` runs on each click.
    ClickFilter(QWidget* control, std::function<void()> clicked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_clicked;
    bool m_pressed = false;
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
