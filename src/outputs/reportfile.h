// Writing the results report to the file the user chose, all or nothing.
#pragma once

#include <QByteArray>
#include <QString>

namespace codarvine {

// Writes `content` to `path` through a temporary file that replaces the target only when complete, so a failed
// save leaves an earlier file of that name untouched. Where the folder allows no new file but the earlier file may
// be written, the content is written into that file instead. Returns an empty text on success, else the reason.
QString WriteReportFile(const QString& path, const QByteArray& content);

} // namespace codarvine

#include <QDateTime>
#include <QLocale>

namespace codarvine {

// The time of saving as the report's last line shows it: short date and long time in the user's settings;
// at midnight exactly, the date alone.
QString ReportTimestamp(const QDateTime& when, const QLocale& locale);

// The time of saving in a form that reads the same to everyone: year, month, day, then the 24-hour time to the
// second ("2026-12-16 16:05:09"), midnight included. A short date such as "12/16/26" leaves the year and the order
// of day and month to be guessed.
QString UnambiguousReportTimestamp(const QDateTime& when);

} // namespace codarvine
