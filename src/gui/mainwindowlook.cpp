/*
 * Sets the main window's caption fonts and puts off loading its icons until the first paint, so
 * that the window need not wait for them.
 */
#include "gui/mainwindowlook.h"

#include "gui/afterfirstpaint.h"
#include "gui/windowfont.h"
#include "ui_unitunique1.h"

#include <QStyle>

namespace codarvine {

void SetCaptionFonts(Ui::TForm1& ui) {
    const QFont form = WindowFont();
    QFont bold = form;
    bold.setBold(true);
    // Qt passes a widget's font on to its children; the state label gets its own regular font,
    // which overrides an inherited bold.
    ui.GroupBoxZorvaReader->setFont(bold);
    ui.LabelZorvaReaderState->setFont(form);
    QFont title = bold;
    title.setPixelSize(33);
    ui.LabelTytul->setFont(title);
    ui.LabelCopyright->setFont(form);
}

void LoadPicturesAfterFirstPaint(QMainWindow* window, Ui::TForm1& ui, QList<QIcon>& menuPictures) {
    // The callback holds ui and menuPictures by reference, so both must still exist when it runs.
    new AfterFirstPaint(ui.LabelZorvaReaderState, [window, &ui, &menuPictures] {
        window->setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
        ui.BitBtnZamknij->setIcon(window->style()->standardIcon(QStyle::SP_DialogCloseButton));
        // The order matters: the at() calls below pick pictures by position.
        menuPictures = {QIcon(QStringLiteral(":/icons/sound-off.svg")), QIcon(QStringLiteral(":/icons/sound-on.svg")),
                        QIcon(QStringLiteral(":/icons/keyboard-off.svg")),
                        QIcon(QStringLiteral(":/icons/keyboard-on.svg"))};
        ui.MenuItemDzwiekWyl->setIcon(menuPictures.at(0));
        ui.MenuItemDzwiekWl->setIcon(menuPictures.at(1));
        ui.MenuItemKlawiaturaWylacz->setIcon(menuPictures.at(2));
        ui.MenuItemKlawiaturaWlacz->setIcon(menuPictures.at(3));
    });
}

} // namespace codarvine
