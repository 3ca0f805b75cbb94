#include "reportfile.h"

#include <QSaveFile>

namespace codarvine {

QString WriteReportFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace codarvine

namespace codarvine {

QString ReportTimestamp(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0, 0)) {
        return date;
    }
    return date + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

} // namespace codarvine
