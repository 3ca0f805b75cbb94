/*
 * Asks and tells the user everything that saving a report needs, through modal Qt dialogs. The
 * message boxes are built by free functions that do not show them, so their texts and buttons can
 * be examined without a running dialog. The implementation of the interface builds one for each
 * call, runs it and turns the outcome into a plain answer.
 */
#include "gui/reportdialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace codarvine {

namespace {

class QtReportDialogs final : public ReportDialogs {
public:
    std::optional<QString> chooseFile(QWidget* owner, const QString& proposed) override {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Pliki tekstowe (*.txt)"));
        // Added to a name typed without an extension: "raport" comes back as "raport.txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // The program asks its own question about an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposed);
        // An accepted dialog is also asked whether it holds a file, since constFirst() below must
        // not be called on an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().constFirst();
    }

    bool confirmOverwrite(QWidget* owner) override {
        const std::unique_ptr<QMessageBox> box = MakeOverwriteQuestion(owner);
        box->exec();
        // With buttons of one's own, the value exec() returns does not say which was pressed, so
        // the answer is read from the clicked button's role. No clicked button counts as a
        // refusal.
        return box->clickedButton() != nullptr && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
    }

    // The temporary unique_ptr lives to the end of the whole expression, so the box exists until
    // exec() returns.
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
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Zastąpić plik?"),
                                             QStringLiteral("Plik juz istnieje,\r\nczy chcesz go zastąpić?"),
                                             QMessageBox::NoButton, owner);
    box->addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box->setDefaultButton(no);
    // Esc and closing the window count as this button, so leaving the question without an answer
    // never overwrites the file.
    box->setEscapeButton(no);
    return box;
}

std::unique_ptr<QMessageBox> MakeSavedMessage(QWidget* owner, const QString& fileName) {
    return std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Zapis do pliku"),
                                         QStringLiteral("Poprawnie zapisano do pliku:\r\n") + fileName, QMessageBox::Ok,
                                         owner);
}

std::unique_ptr<QMessageBox> MakeSaveErrorMessage(QWidget* owner, const QString& description) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Zapis do pliku NIEUDANY!"),
                                         QStringLiteral("Podczas zapisu wystapił błąd:\r\n") + description,
                                         QMessageBox::Ok, owner);
}

} // namespace codarvine
