#include "outputs/reportfile.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace codarvine {

QString WriteReportFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    // A file the user may write in a folder where no new file may be made (a shared folder, a locked-down home)
    // cannot be replaced through a temporary one: the text is then written into that file itself.
    file.setDirectWriteFallback(true);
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
            return reason.isEmpty() ? QCoreApplication::translate("ReportFile", "Nie udało się zapisać całego pliku.")
                                    : reason;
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

namespace {

// The locale's long time format without its time zone: hours, minutes and seconds as the user's settings write
// them. Zone letters ("t") outside quoted text go, with the blanks that separated them.
QString LongTimeWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (quoted || c != QLatin1Char('t')) {
            kept.append(c);
        }
    }
    return kept.simplified();
}

} // namespace

QString ReportTimestamp(const QDateTime& when, const QLocale& locale) {
    QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) {
        return date; // midnight to the second: the date alone
    }
    return date + QLatin1Char(' ') + locale.toString(time, LongTimeWithoutZone(locale));
}

QString UnambiguousReportTimestamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace codarvine
