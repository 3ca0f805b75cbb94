// The main window's look beyond its design: the fonts of its captions, and the pictures read after its first paint.
#pragma once

#include <QIcon>
#include <QList>

class QMainWindow;

namespace Ui {
class TForm1;
}

namespace codarvine {

// The reader group's caption in bold, its state in the window's font, the title large.
void SetCaptionFonts(Ui::TForm1& ui);

// Pictures that the window's contents do not need for their first paint are read after it, so that the window shows
// sooner: the menu's (each an SVG document; no menu is open before; kept in `menuPictures`, off and on of the sound,
// then of the keyboard), the window's own (drawn in several sizes for the title bar and task bar) and the close
// button's standard one (the style looks it up in the desktop's icon theme first, which costs more than building the
// whole form; the button shows its caption).
void LoadPicturesAfterFirstPaint(QMainWindow* window, Ui::TForm1& ui, QList<QIcon>& menuPictures);

} // namespace codarvine
