#include "reportfile.h"

#include <QSaveFile>

namespace codarvine {

QString WriteReportFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, size limit) is seen here: a buffered write that fails while
    // the file is committed can go unreported and put a cut report in place of the earlier one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    qint64 written = 0;
    while (written < content.size()) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason.isEmpty() ? QStringLiteral("Nie udało się zapisać całego pliku.") : reason;
        }
        written += n;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace codarvine

namespace codarvine {

QString ReportTimestamp(const QDateTime& when, const QLocale& locale) {
    QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0, 0)) {
        return date;
    }
    return date + QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
}

} // namespace codarvine
