// cards.csv, the record of every card read in the window: the rows of codarvine-read --format csv, each appended
// whole and pushed to the disk when the card is read (AppendFile), so that a crash or a power cut loses no card.
#pragma once

#include "outputs/appendfile.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

class CardFile {
public:
    using Record = std::vector<std::string>;
    // Gives a record of an earlier version's columns the columns added since, at its end.
    using CompleteOlderRecord = std::function<void(Record&)>;

    // `header`: the first line that every file of this kind starts with, line end included; `olderHeaders`, those
    // of the files earlier versions wrote (today's columns less some at the end), which are read as well.
    CardFile(const QString& path, std::string header, std::vector<std::string> olderHeaders = {});

    // Reads the file back and opens it for appending: the records after the header. A torn last record is cut
    // off, so that the next card starts a line of its own; a file that is not a card record of these columns is
    // set aside under another name and a new one started. A file of older columns is written anew under today's
    // header, each of its records of the older header's length completed by `complete`, so that the rows appended
    // from now on fit under its header; lines of other lengths stay as they were. Empty text on success, else the
    // reason.
    QString open(std::vector<Record>& records, const CompleteOlderRecord& complete);
    // Appends one complete row (line end included) and waits until it is on the disk.
    QString append(std::string_view row);
    // Empties the record: the header alone remains.
    QString clear();

    QString path() const { return m_path; }

private:
    QString setAside();
    // Puts `contents` (the header and whole rows) in place of the file at one stroke, so that a failure leaves the
    // file as it was, and opens it for appending.
    QString replace(std::string_view contents);

    QString m_path;
    AppendFile m_file;
    std::string m_header;
    std::vector<std::string> m_olderHeaders;
};

} // namespace codarvine
