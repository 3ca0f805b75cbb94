/*
 * Table model of the cards read, one row for each distinct set of field texts. A reading that the
 * policy takes is written as a CSV line, appended to the file, parsed back and merged by add(),
 * which restore() also uses for the stored records, so a live row and a reloaded one hold the same
 * texts. m_rowOfCard maps those texts to positions in m_list; they stay right because rows are
 * added at the end and removed all together. The views, the CSV export and the clipboard take
 * their texts from the same header() and cell().
 */
#include "gui/cardlist.h"

#include "outputs/csvtext.h"

#include <QDir>

namespace codarvine {

namespace {

constexpr int kLeadingColumns = 3; // time, reader, standard; the count comes last

// cards.csv's rows: the reader, the time, every field, the standard and the frames W26 and W34.
constexpr std::size_t kStandardAt = 2 + kFieldCount;
// If there were 10 fields, they would take indices 2 to 11, the standard 12 and the frames 13 and
// 14, so a record would have 15 entries.
constexpr std::size_t kRecordSize = kStandardAt + 3;
// The order matters: restore() appends the frames in it, and add() and cell() read them by
// position, W26 before W34.
constexpr WiegandWidth kFrames[] = {WiegandWidth::W26, WiegandWidth::W34};

// The record must hold at least kStandardAt entries; the callers compare its size before they come
// here.
CardFieldTexts FieldTexts(const std::vector<std::string>& record) {
    CardFieldTexts texts;
    std::copy(record.begin() + 2, record.begin() + 2 + kFieldCount, texts.begin());
    return texts;
}

// The separator after each text keeps the field borders in the key: "1", "23" and "12", "3" would
// otherwise both give "123" and share a row.
std::string CardKey(const CardFieldTexts& texts) {
    std::string key;
    for (const std::string& text : texts) {
        key.append(text).push_back('\x1f');
    }
    return key;
}

// The reading's time as the list shows it: local, to the second.
QString ShownTime(const QString& stored) {
    const QDateTime when = QDateTime::fromString(stored, Qt::ISODate);
    // A stored text that does not parse as an ISO date is shown as it stands, not as a blank.
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

} // namespace

std::vector<FormColumn> CardList::DefaultColumns() {
    return {FieldId::EditHex, FieldId::Edit8H10D};
}

// m_file takes its header from m_rows, which works because m_rows is declared before it in the
// class and is therefore built first. No record is read here; that waits for restore().
CardList::CardList(const ChipCatalogue& catalogue, const QString& folder, QObject* parent)
    : QAbstractTableModel(parent), m_catalogue(catalogue), m_readings(catalogue), m_rows(catalogue, OutputFormat::Csv),
      m_file(QDir(folder).filePath(QStringLiteral("cards.csv")), m_rows.header(),
             {CardRows(catalogue, OutputFormat::Csv, CardColumns::WithTheStandard).header(),
              CardRows(catalogue, OutputFormat::Csv, CardColumns::BeforeTheStandard).header()}),
      m_policy(catalogue), m_columns(DefaultColumns()) {}

void CardList::restore() {
    std::vector<std::vector<std::string>> records;
    // A record of the columns before the standard was kept names the standard that the fields tell, as far as they
    // tell it; one of the columns before the frames gets them from its code, as every row does.
    const QString problem = m_file.open(records, [this](std::vector<std::string>& record) {
        // The two steps chain: a record that ends before the standard gets it here, is then one
        // longer and so passes the next test too, which brings it to kRecordSize. One that already
        // has its standard enters at the second step.
        if (record.size() == kStandardAt) {
            record.push_back(standardName(m_readings.standardOf(FieldTexts(record))).toStdString());
        }
        if (record.size() == kStandardAt + 1) {
            for (const WiegandWidth width : kFrames) {
                record.push_back(WiegandFrameOfCode(width, record[2 + Index(FieldId::EditHex)]));
            }
        }
    });
    // A problem does not stop the loading: when the records were read but the file could not be
    // rewritten or cut, they are listed all the same.
    setProblem(problem);
    beginResetModel();
    for (const std::vector<std::string>& record : records) {
        if (record.size() == kRecordSize) {
            // The stored name wins. When the catalogue has no entry of that name, the standard is
            // worked out from the fields.
            const int named = FindEntryByName(m_catalogue, record[kStandardAt]);
            add(record, named >= 0 ? named : m_readings.standardOf(FieldTexts(record)));
        }
        // Any other record is not a row of these columns.
    }
    endResetModel();
}

void CardList::takeIn(const ReadTag& tag, const QDateTime& when) {
    const ReadingPolicy::Decision decision = m_policy.take(tag);
    if (decision.verdict != ReadingPolicy::Verdict::Take) {
        return;
    }
    const std::string time = ReadingPolicy::RowTime(when).toStdString();
    std::string row;
    // A reading that gives no row is left out of both the file and the list.
    if (!m_rows.append(row, tag.reader.toStdString(), time, decision.chipType, tag.code)) {
        return;
    }
    // The card goes on to the list even when the file refuses it. A later success passes an empty
    // text and so takes the old problem away.
    setProblem(m_file.append(row));
    const int standard = m_rows.lastModel().standardIndex;
    // The list takes the row as cards.csv holds it, as it does when it is read back.
    std::vector<std::vector<std::string>> records = ReadCsvRecords(row);
    if (records.size() == 1 && records[0].size() == kRecordSize) {
        add(records[0], standard, CardReading{standard, decision.chipType, tag.code});
    }
}

// A card is known by its field texts alone. The same fields from another reader or under another
// standard fall on the same row, which then takes the later reader and time and counts one more.
void CardList::add(const std::vector<std::string>& record, int standard, std::optional<CardReading> reading) {
    Row row;
    row.reader = QString::fromStdString(record[0]);
    row.time = QString::fromStdString(record[1]);
    row.standard = standard;
    row.texts = FieldTexts(record);
    row.frames = {record[kStandardAt + 1], record[kStandardAt + 2]};
    row.reading = std::move(reading);
    const std::string key = CardKey(row.texts);
    const auto known = m_rowOfCard.find(key);
    if (known == m_rowOfCard.end()) {
        const int at = static_cast<int>(m_list.size());
        beginInsertRows({}, at, at);
        row.count = 1;
        // Entered before push_back, while the size is still the index the new row will get.
        m_rowOfCard.emplace(key, m_list.size());
        m_list.push_back(std::move(row));
        endInsertRows();
        return;
    }
    Row& shown = m_list[known->second];
    shown.reader = row.reader;
    shown.time = row.time;
    // An unknown standard does not wipe out a known one; in the same way, a record without a
    // reading leaves the one already held.
    if (standard >= 0) {
        shown.standard = standard;
    }
    if (row.reading) {
        shown.reading = std::move(row.reading);
    }
    ++shown.count;
    const int at = static_cast<int>(known->second);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

void CardList::clear() {
    // The list is emptied even when the file cannot be; the reason then stands in m_problem.
    setProblem(m_file.clear());
    beginResetModel();
    m_list.clear();
    m_rowOfCard.clear();
    m_policy.forgetRepeats();
    endResetModel();
}

std::optional<CardReading> CardList::reading(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_list.size()) {
        return std::nullopt;
    }
    const Row& card = m_list[static_cast<std::size_t>(row)];
    if (card.reading) {
        return card.reading;
    }
    // A card whose standard is not known shows under the first standard that gives its fields.
    for (CardReading& one : m_readings.readingsOf(card.texts)) {
        if (card.standard < 0 || one.standardIndex == card.standard) {
            return std::move(one);
        }
    }
    return std::nullopt;
}

QString CardList::standardName(int standard) const {
    const auto position = static_cast<std::size_t>(standard);
    // -1 would cast to a huge position, but the sign is tested first, so an unknown standard gives
    // an empty name.
    return standard >= 0 && position < m_catalogue.size() ? QString::fromStdString(m_catalogue[position].Name)
                                                          : QString();
}

void CardList::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CardList::setColumns(std::vector<FormColumn> columns) {
    // A full reset, since the number of columns may change and the count column moves with it.
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int CardList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int CardList::columnCount(const QModelIndex& parent) const {
    // With the two default columns this is 3 + 2 + 1 = 6, and the count stands at index 5.
    return parent.isValid() ? 0 : kLeadingColumns + static_cast<int>(m_columns.size()) + 1;
}

QString CardList::header(int column) const {
    if (column == 0) {
        return tr("Czas");
    }
    if (column == 1) {
        return tr("Czytnik");
    }
    if (column == 2) {
        return tr("Standard");
    }
    // With two chosen columns, column 3 gives field 0 and column 5 gives field 2, which is past
    // the end and so means the count. cell() splits the columns in the same way, and the two must
    // stay in step.
    const auto field = static_cast<std::size_t>(column - kLeadingColumns);
    if (field < m_columns.size()) {
        return FormColumnHeading(m_columns[field]);
    }
    return tr("Liczba");
}

QString CardList::cell(const Row& row, int column) const {
    if (column == 0) {
        return ShownTime(row.time);
    }
    if (column == 1) {
        return row.reader;
    }
    if (column == 2) {
        return standardName(row.standard);
    }
    const auto field = static_cast<std::size_t>(column - kLeadingColumns);
    if (field < m_columns.size()) {
        // A chosen column is either a field or a frame; what is not a FieldId holds a
        // WiegandWidth.
        if (const auto* id = std::get_if<FieldId>(&m_columns[field])) {
            return QString::fromStdString(row.texts[Index(*id)]);
        }
        return QString::fromStdString(
            row.frames[std::get<WiegandWidth>(m_columns[field]) == WiegandWidth::W26 ? 0 : 1]);
    }
    return QString::number(row.count);
}

QVariant CardList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_list.size()) {
        return {};
    }
    const Row& row = m_list[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return cell(row, index.column());
    }
    if (role == kSortRole) {
        if (index.column() == 0) {
            // Compared as moments, because the local times shown repeat an hour when the clocks go
            // back. A time that does not parse sorts by its text.
            const QDateTime when = QDateTime::fromString(row.time, Qt::ISODate);
            return when.isValid() ? QVariant(when) : QVariant(row.time);
        }
        if (index.column() == columnCount() - 1) {
            // Returned as a number: as text, "10" would sort before "9".
            return row.count;
        }
        return cell(row, index.column());
    }
    if (role == Qt::TextAlignmentRole && index.column() >= kLeadingColumns) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant CardList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return header(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The header passes through the same `line` function as the rows, so it gets the same separators
// and quoting.
QString CardList::lines(const std::vector<int>& rows, const std::function<QString(const QStringList&)>& line) const {
    const int columns = columnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c) {
        cells << header(c);
    }
    QString out = line(cells);
    const auto add = [&](const Row& row) {
        cells.clear();
        for (int c = 0; c < columns; ++c) {
            cells << cell(row, c);
        }
        out += line(cells);
    };
    // No rows given means all of them, so a caller with an empty choice gets the whole list.
    // Numbers outside the list are passed over below.
    if (rows.empty()) {
        for (const Row& row : m_list) {
            add(row);
        }
    }
    for (const int r : rows) {
        if (r >= 0 && static_cast<std::size_t>(r) < m_list.size()) {
            add(m_list[static_cast<std::size_t>(r)]);
        }
    }
    return out;
}

QString CardList::csvText(QChar separator, const std::vector<int>& rows) const {
    return lines(rows, [separator](const QStringList& cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                text += separator;
            }
            std::string field;
            // The separator is narrowed to one byte, so it must be a Latin-1 character, as the
            // comma and the semicolon are.
            AppendCsvField(field, cells[c].toStdString(), separator.toLatin1(), CsvCommas::Plain);
            text += QString::fromStdString(field);
        }
        return text + QStringLiteral("\r\n");
    });
}

QString CardList::clipboardText(const std::vector<int>& rows) const {
    return lines(rows, [](const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); });
}

void CardList::setProblem(const QString& problem) {
    // Signalled on a change alone, so a file that fails for the same reason card after card is
    // announced once.
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged(m_problem);
    }
}

} // namespace codarvine
