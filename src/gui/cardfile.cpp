/*
 * Keeps a CSV file open for appending behind a fixed header line and answers with a reason text,
 * empty on success. open() comes first: it compares the start of the file with the known headers
 * and then starts, reads, upgrades or sets aside the file. Upgrading and setting aside close the
 * file and open it again at the end, so a failure before that leaves it closed, and append() and
 * clear() then answer with the path.
 */
#include "gui/cardfile.h"

#include "outputs/csvtext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace codarvine {

namespace {

QString Why(const std::optional<std::string>& reason) {
    return reason ? QString::fromLocal8Bit(reason->c_str()) : QString();
}

} // namespace

CardFile::CardFile(const QString& path, std::string header, std::vector<std::string> olderHeaders)
    : m_path(path), m_header(std::move(header)), m_olderHeaders(std::move(olderHeaders)) {}

QString CardFile::open(std::vector<Record>& records, const CompleteOlderRecord& complete) {
    records.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const std::string path = m_path.toStdString();
    if (const std::optional<std::string> why = m_file.open(path)) {
        return Why(why);
    }
    std::string text;
    if (const std::optional<std::string> why = m_file.readAll(text)) {
        return Why(why);
    }
    if (text.empty()) {
        return Why(m_file.append(m_header));
    }
    // Each header ends its line: today's is no mere beginning of an earlier one, nor the other way round.
    const auto older = std::find_if(m_olderHeaders.begin(), m_olderHeaders.end(),
                                    [&text](const std::string& h) { return text.starts_with(h); });
    const std::string& header = older != m_olderHeaders.end() ? *older : m_header;
    if (!text.starts_with(header)) {
        // Not a record of these columns (another program's file, or a later version's): kept as it was, aside.
        return setAside();
    }
    // Counted from the end of the header, so the header's size is added before it is compared with
    // the text. With a header of 40 bytes, 100 bytes of whole rows and 7 torn ones, 140 < 147 and
    // the file is cut to 140.
    std::size_t whole = 0;
    records = ReadCsvRecords(std::string_view(text).substr(header.size()), ',', &whole);
    whole += header.size();
    if (older != m_olderHeaders.end()) {
        const std::size_t olderSize = ReadCsvRecords(*older).front().size();
        std::string anew = m_header;
        for (Record& record : records) {
            if (record.size() == olderSize) {
                complete(record);
            }
            anew += CsvLine(record);
        }
        return replace(anew);
    }
    if (whole < text.size()) {
        return Why(m_file.cut(whole));
    }
    return {};
}

QString CardFile::setAside() {
    m_file.close();
    const QString aside =
        m_path + QStringLiteral(".") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not overwrite, so a name already taken ends here with the old file
    // untouched.
    if (!QFile::rename(m_path, aside)) {
        return QStringLiteral("%1: cannot be renamed to %2").arg(m_path, aside);
    }
    if (const std::optional<std::string> why = m_file.open(m_path.toStdString())) {
        return Why(why);
    }
    return Why(m_file.append(m_header));
}

QString CardFile::append(std::string_view row) {
    if (!m_file.isOpen()) {
        return m_path;
    }
    return Why(m_file.append(row));
}

QString CardFile::clear() {
    if (!m_file.isOpen()) {
        return m_path;
    }
    // A stop between the cut and the header leaves an empty file, which open() takes as a new one.
    if (const std::optional<std::string> why = m_file.cut(0)) {
        return Why(why);
    }
    return Why(m_file.append(m_header));
}

QString CardFile::replace(std::string_view contents) {
    // Closed first: a file still open may not be replaced on every system.
    m_file.close();
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file that replaces the real one at commit(). A short write
    // skips commit().
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(contents.data(), static_cast<qint64>(contents.size())) != static_cast<qint64>(contents.size()) ||
        !file.commit()) {
        return file.errorString();
    }
    return Why(m_file.open(m_path.toStdString()));
}

} // namespace codarvine
