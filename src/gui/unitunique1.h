// The main window: every representation of a tag code at a glance, the standard list, the reader state, the
// menu with its switches, and saving the results. The rules live in the conversion model; this class wires the
// window's controls, timers and commands to them.
#pragma once

#include "chipcatalogue.h"
#include "fieldmodel.h"
#include "reportdialogs.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

class QTimer;
class TFormPomoc;

namespace Ui {
class TForm1;
}

namespace codarvine {
class FieldBinding;
}

// What the window uses of the world outside; tests put their own in.
struct TForm1Services {
    std::unique_ptr<codarvine::ReportDialogs> dialogs;
    std::function<QDateTime()> now;
    std::function<void(const QUrl&)> openUrl;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TForm1Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    const codarvine::FieldModel& model() const { return m_model; }
    const codarvine::ChipCatalogue& chipCatalogue() const { return FChipCatalogue; }
    bool soundOn() const { return FSoundOn; }

    QTimer* TimerUsb = nullptr;
    QTimer* TimerKomunikacja = nullptr;
    QTimer* TimerWykrywanieUrzadzen = nullptr;
    QTimer* TimerPowtorzenieKarty = nullptr;
    TFormPomoc* FormPomoc = nullptr; // only while the about window is shown
    QList<QIcon> ImageListSound;

public slots:
    void ComboBoxStandardSelect();
    void BitBtnZapiszClick();
    void BitBtnZamknijClick();
    void MenuItemWyjscieClick();
    void MenuItemPomocClick();
    void ImageLogoClick();
    void ActionWylaczDzwiekExecute();
    void ActionWlaczDzwiekExecute();
    void ActionWylaczKlawExecute();
    void ActionWlaczKlawExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void TimerUsbTimer();
    void TimerKomunikacjaTimer();
    void TimerWykrywanieUrzadzenTimer();
    void TimerPowtorzenieKartyTimer();
    void createTimers();
    void linkMenuItem(QAction* item, QAction* action);
    void showModel();
    void saveReport();

    Ui::TForm1* ui;
    TForm1Services m_services;
    codarvine::FieldModel m_model;
    codarvine::FieldBinding* m_binding = nullptr;
    codarvine::ChipCatalogue FChipCatalogue;
    bool FSoundOn = true;
    bool FFillingFromReader = false;
};
