#include "gui/cardfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace codarvine {

std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text, std::size_t* complete) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field.push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
        } else if (c == '\n') {
            if (!field.empty() && field.back() == '\r' && !wasQuoted) {
                field.pop_back();
            }
            record.push_back(std::move(field));
            field.clear();
            wasQuoted = false;
            records.push_back(std::move(record));
            record.clear();
            kept = i + 1;
        } else if (c != '\r' || !wasQuoted) {
            field.push_back(c);
        }
    }
    if (complete) {
        *complete = kept;
    }
    return records;
}

CardFile::CardFile(const QString& path, std::string header, std::string olderHeader)
    : m_file(path), m_header(std::move(header)), m_olderHeader(std::move(olderHeader)) {}

QString CardFile::open(std::vector<std::vector<std::string>>& records, bool* older) {
    records.clear();
    if (older) {
        *older = false;
    }
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return m_file.errorString();
    }
    const QByteArray bytes = m_file.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool olderColumns = !m_olderHeader.empty() && text.starts_with(m_olderHeader);
    const std::string& header = olderColumns ? m_olderHeader : m_header;
    if (!text.empty() && !text.starts_with(header)) {
        // Not a record of these columns (another program's file, or a later version's): kept as it was, aside.
        m_file.close();
        const QString aside = m_file.fileName() + QStringLiteral(".") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (!QFile::rename(m_file.fileName(), aside) || !m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            return m_file.errorString();
        }
        return writeAll(m_header);
    }
    if (text.empty()) {
        return writeAll(m_header);
    }
    if (older) {
        *older = olderColumns;
    }
    std::size_t complete = 0;
    records = ParseCsvRecords(text.substr(header.size()), &complete);
    complete += header.size();
    if (complete < text.size() && !m_file.resize(static_cast<qint64>(complete))) {
        return m_file.errorString();
    }
    if (!m_file.seek(static_cast<qint64>(complete))) {
        return m_file.errorString();
    }
    return {};
}

QString CardFile::append(std::string_view row) {
    if (!m_file.isOpen()) {
        return m_file.errorString().isEmpty() ? QStringLiteral("cards.csv") : m_file.errorString();
    }
    return writeAll(row);
}

QString CardFile::clear() {
    if (!m_file.isOpen()) {
        return m_file.errorString();
    }
    if (!m_file.resize(0) || !m_file.seek(0)) {
        return m_file.errorString();
    }
    return writeAll(m_header);
}

QString CardFile::replace(std::string_view contents) {
    // Closed first: a file still open may not be replaced on every system.
    m_file.close();
    QSaveFile file(m_file.fileName());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(contents.data(), static_cast<qint64>(contents.size())) != static_cast<qint64>(contents.size()) ||
        !file.commit()) {
        return file.errorString();
    }
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !m_file.seek(m_file.size())) {
        return m_file.errorString();
    }
    return {};
}

QString CardFile::writeAll(std::string_view bytes) {
    const qint64 start = m_file.pos();
    qint64 written = 0;
    while (written < static_cast<qint64>(bytes.size())) {
        const qint64 n = m_file.write(bytes.data() + written, static_cast<qint64>(bytes.size()) - written);
        if (n <= 0) {
            QString reason = m_file.errorString();
            // A row cut short would glue the next card to it: the file ends where it ended before.
            m_file.resize(start);
            m_file.seek(start);
            return reason;
        }
        written += n;
    }
    // Unbuffered: the bytes are with the system already; they are on the disk once it says so.
#ifdef _WIN32
    const int synced = ::_commit(m_file.handle());
#else
    const int synced = ::fsync(m_file.handle());
#endif
    if (synced != 0) {
        return QStringLiteral("fsync: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
}

} // namespace codarvine
