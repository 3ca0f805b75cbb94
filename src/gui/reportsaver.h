// Saving the results report: the proposed name, the user's answers, the overwrite question and the file, with the
// values of the moment the user asked to save.
#pragma once

#include "conversion/fieldmodel.h"
#include "gui/reportdialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace codarvine {

class ReportSaver {
public:
    // `dialogs` asks and tells the user; `now` gives the report's time of generation.
    ReportSaver(ReportDialogs& dialogs, std::function<QDateTime()> now);

    // Saves the report of `model` under the standard named `standard`; the dialogs are owned by `owner`. Nothing while
    // any field is stale. The values are taken at the call, before any dialog: the reader keeps polling while they
    // are open, and a tag read meanwhile must not put its values under this one's standard and file name.
    void save(QWidget* owner, const FieldModel& model, const std::string& standard);

    // The file name as the user gave it, spaces around it left out (a name of only spaces is no name).
    static QString TrimSpaces(const QString& name);

private:
    ReportDialogs& m_dialogs;
    std::function<QDateTime()> m_now;
};

} // namespace codarvine
