#include "gui/reportdialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace codarvine {

namespace {

// The dialogs' own texts, translated in the context "ReportDialogs".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ReportDialogs)
};

class QtReportDialogs final : public ReportDialogs {
public:
    std::optional<QString> chooseFile(QWidget* owner, const QString& proposed) override {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(Text::tr("Pliki tekstowe (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // The program asks its own question about an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    }

    bool confirmOverwrite(QWidget* owner) override {
        const std::unique_ptr<QMessageBox> box = MakeOverwriteQuestion(owner);
        box->exec();
        return box->clickedButton() != nullptr && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
    }

    void showSaved(QWidget* owner, const QString& fileName) override { MakeSavedMessage(owner, fileName)->exec(); }

    void showSaveError(QWidget* owner, const QString& description) override {
        MakeSaveErrorMessage(owner, description)->exec();
    }
};

} // namespace

std::unique_ptr<ReportDialogs> MakeQtReportDialogs() {
    return std::make_unique<QtReportDialogs>();
}

std::unique_ptr<QMessageBox> MakeOverwriteQuestion(QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, Text::tr("Zastąpić plik?"),
                                             Text::tr("Plik juz istnieje,\r\nczy chcesz go zastąpić?"),
                                             QMessageBox::NoButton, owner);
    box->addButton(Text::tr("Tak"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(Text::tr("Nie"), QMessageBox::NoRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    return box;
}

std::unique_ptr<QMessageBox> MakeSavedMessage(QWidget* owner, const QString& fileName) {
    return std::make_unique<QMessageBox>(QMessageBox::Information, Text::tr("Zapis do pliku"),
                                         Text::tr("Poprawnie zapisano do pliku:\r\n") + fileName, QMessageBox::Ok,
                                         owner);
}

std::unique_ptr<QMessageBox> MakeSaveErrorMessage(QWidget* owner, const QString& description) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, Text::tr("Zapis do pliku NIEUDANY!"),
                                         Text::tr("Podczas zapisu wystapił błąd:\r\n") + description, QMessageBox::Ok,
                                         owner);
}

} // namespace codarvine
