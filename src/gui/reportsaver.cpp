#include "gui/reportsaver.h"

#include "gui/translatedtexts.h"
#include "makerinfo.h"
#include "outputs/reportfile.h"
#include "outputs/reportformat.h"

#include <QFileInfo>

#include <optional>

namespace codarvine {

ReportSaver::ReportSaver(ReportDialogs& dialogs, std::function<QDateTime()> now)
    : m_dialogs(dialogs), m_now(std::move(now)) {}

QString ReportSaver::TrimSpaces(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && name.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    while (end > start && name.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return name.mid(start, end - start);
}

void ReportSaver::save(QWidget* owner, const FieldModel& model, const std::string& standard) {
    if (AnyStale(model)) {
        return; // the command is disabled then; a report must not put the previous card's numbers beside the edit
    }
    // Everything the report shows is taken now, as one snapshot: `model` goes on changing while the dialogs are open.
    // Only the time of generation is the time the file is written.
    const std::string proposed = ProposedReportFileName(standard, model.text(FieldId::EditDane));
    const FieldModel shown = model; // NOLINT(performance-unnecessary-copy-initialization): the snapshot

    const std::optional<QString> chosen = m_dialogs.chooseFile(owner, QString::fromStdString(proposed));
    if (!chosen) {
        return;
    }
    const QString fileName = TrimSpaces(*chosen);
    if (fileName.isEmpty()) {
        return;
    }
    const QFileInfo existing(fileName);
    if (existing.exists() && existing.isFile() && !m_dialogs.confirmOverwrite(owner)) {
        return;
    }
    const std::string content = JoinReportLines(ReportLines(
        shown, standard, maker::kWebHost, TranslatedReportTimestamp(m_now()).toStdString(), TranslatedReportLabels()));
    const QString error = WriteReportFile(fileName, QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    if (!error.isEmpty()) {
        m_dialogs.showSaveError(owner, error);
        return;
    }
    m_dialogs.showSaved(owner, fileName);
}

} // namespace codarvine
