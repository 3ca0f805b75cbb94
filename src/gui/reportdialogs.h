// The questions and messages of saving the report, behind an interface so that tests can answer them.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace codarvine {

class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;
    // The save dialog with `proposed` as the file name; nothing when the user cancels.
    virtual std::optional<QString> chooseFile(QWidget* owner, const QString& proposed) = 0;
    // "Zastąpić plik?"; true only for "Tak".
    virtual bool confirmOverwrite(QWidget* owner) = 0;
    virtual void showSaved(QWidget* owner, const QString& fileName) = 0;
    virtual void showSaveError(QWidget* owner, const QString& description) = 0;
};

// The real dialogs.
std::unique_ptr<ReportDialogs> MakeQtReportDialogs();

// The overwrite question as shown: warning, "Tak" and "Nie" with "Nie" the default.
std::unique_ptr<QMessageBox> MakeOverwriteQuestion(QWidget* owner);
std::unique_ptr<QMessageBox> MakeSavedMessage(QWidget* owner, const QString& fileName);
std::unique_ptr<QMessageBox> MakeSaveErrorMessage(QWidget* owner, const QString& description);

} // namespace codarvine
