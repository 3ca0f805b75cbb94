// cards.csv, the record of every card read in the window: the rows of codarvine-read --format csv, each appended
// whole and pushed to the disk when the card is read, so that a crash or a power cut loses no card.
#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// The complete records of a csv text (fields unquoted); a last record without its line end, torn by a crash in the
// middle of a write, is left out. `complete` is set to the length of the text that the kept records take.
std::vector<std::vector<std::string>> ParseCsvRecords(std::string_view text, std::size_t* complete = nullptr);

class CardFile {
public:
    // `header`: the first line that every file of this kind starts with, line end included; `olderHeader`, when
    // not empty, that of the files an earlier version wrote, which are read as well.
    CardFile(const QString& path, std::string header, std::string olderHeader = {});

    // Reads the file back and opens it for appending: the records after the header. A torn last record is cut
    // off, so that the next card starts a line of its own; a file that is not a card record of these columns is
    // set aside under another name and a new one started. `older` tells whether the file has the older header
    // (its records are to be written anew with replace before any is appended). Empty text on success, else the
    // reason.
    QString open(std::vector<std::vector<std::string>>& records, bool* older = nullptr);
    // Appends one complete row (line end included) and waits until it is on the disk.
    QString append(std::string_view row);
    // Empties the record: the header alone remains.
    QString clear();
    // Puts `contents` (the header and whole rows) in place of the file at one stroke, so that a failure leaves the
    // file as it was, and opens it for appending; after a failure nothing is appended.
    QString replace(std::string_view contents);

    QString path() const { return m_file.fileName(); }

private:
    QString writeAll(std::string_view bytes);

    QFile m_file;
    std::string m_header;
    std::string m_olderHeader;
};

} // namespace codarvine
