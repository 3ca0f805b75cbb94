#include "gui/cardlist.h"

#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "outputs/textescapes.h"

#include <QDir>
#include <set>

namespace codarvine {

namespace {

constexpr int kLeadingColumns = 3; // time, reader, standard; the count comes last

// cards.csv's rows: the reader, the time, every field and the standard.
constexpr std::size_t kRecordSize = 2 + kFieldCount + 1;
constexpr std::size_t kOlderRecordSize = 2 + kFieldCount; // before the standard was kept
constexpr std::string_view kStandardColumn = ",standard\r\n";

// The header of the files written before the standard was kept.
std::string OlderHeader(const std::string& header) {
    return header.ends_with(kStandardColumn) ? header.substr(0, header.size() - kStandardColumn.size()) + "\r\n"
                                             : std::string();
}

std::array<std::string, kFieldCount> FieldTexts(const std::vector<std::string>& record) {
    std::array<std::string, kFieldCount> texts;
    std::copy(record.begin() + 2, record.begin() + 2 + kFieldCount, texts.begin());
    return texts;
}

std::string CardKey(const std::array<std::string, kFieldCount>& texts) {
    std::string key;
    for (const std::string& text : texts) {
        key.append(text).push_back('\x1f');
    }
    return key;
}

std::optional<std::vector<std::uint8_t>> HexBytes(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        const uint value = QByteArray::fromStdString(hex.substr(i, 2)).toUInt(&ok, 16);
        if (!ok) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// The reading's time as the list shows it: local, to the second.
QString ShownTime(const QString& stored) {
    const QDateTime when = QDateTime::fromString(stored, Qt::ISODate);
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

QString CsvField(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

std::vector<FieldId> CardList::DefaultColumns() {
    return {FieldId::EditHex, FieldId::Edit8H10D};
}

CardList::CardList(const ChipCatalogue& catalogue, const QString& folder, QObject* parent)
    : QAbstractTableModel(parent), m_catalogue(catalogue), m_rows(catalogue, OutputFormat::Csv),
      m_file(QDir(folder).filePath(QStringLiteral("cards.csv")), m_rows.header(), OlderHeader(m_rows.header())),
      m_columns(DefaultColumns()) {
    StartUp(m_fresh, m_catalogue);
    m_clock.start();
}

void CardList::restore() {
    std::vector<std::vector<std::string>> records;
    bool older = false;
    QString problem = m_file.open(records, &older);
    if (problem.isEmpty() && older) {
        problem = upgradeOlderFile(records);
    }
    setProblem(problem);
    beginResetModel();
    for (const std::vector<std::string>& record : records) {
        if (record.size() == kRecordSize) {
            const int named = FindEntryByName(m_catalogue, record.back());
            add(record, named >= 0 ? named : standardOf(FieldTexts(record)));
        } else if (record.size() == kOlderRecordSize) {
            add(record, standardOf(FieldTexts(record)));
        }
        // Any other record is not a row of these columns.
    }
    endResetModel();
}

// A file of the columns before the standard was kept is written anew with the standard that its fields tell, as
// far as they tell it, so that the rows appended from now on fit under its header. Every other line stays as it was.
QString CardList::upgradeOlderFile(const std::vector<std::vector<std::string>>& records) {
    std::string text = m_rows.header();
    for (const std::vector<std::string>& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) {
                text.push_back(',');
            }
            AppendCsvField(text, record[i]);
        }
        if (record.size() == kOlderRecordSize) {
            text.push_back(',');
            AppendCsvField(text, standardName(standardOf(FieldTexts(record))).toStdString());
        }
        text.append("\r\n");
    }
    return m_file.replace(text);
}

void CardList::takeIn(const ReadTag& tag, const QDateTime& when) {
    const std::string reader = tag.reader.toStdString();
    if (tag.source == TagSource::ZorvaReader && m_repeats.isRepeat(reader, tag.code, m_clock.elapsed())) {
        return;
    }
    const std::string time = when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    std::string row;
    if (!m_rows.append(row, reader, time, tag.chipType, tag.code)) {
        return;
    }
    setProblem(m_file.append(row));
    const int standard = m_rows.lastModel().standardIndex;
    // The list takes the row as cards.csv holds it, as it does when it is read back.
    std::vector<std::vector<std::string>> records = ParseCsvRecords(row);
    if (records.size() == 1 && records[0].size() == kRecordSize) {
        add(records[0], standard, CardReading{standard, tag.chipType, tag.code});
    }
}

void CardList::add(const std::vector<std::string>& record, int standard, std::optional<CardReading> reading) {
    Row row;
    row.reader = QString::fromStdString(record[0]);
    row.time = QString::fromStdString(record[1]);
    row.standard = standard;
    row.texts = FieldTexts(record);
    row.reading = std::move(reading);
    const std::string key = CardKey(row.texts);
    const auto known = m_rowOfCard.find(key);
    if (known == m_rowOfCard.end()) {
        const int at = static_cast<int>(m_list.size());
        beginInsertRows({}, at, at);
        row.count = 1;
        m_rowOfCard.emplace(key, m_list.size());
        m_list.push_back(std::move(row));
        endInsertRows();
        return;
    }
    Row& shown = m_list[known->second];
    shown.reader = row.reader;
    shown.time = row.time;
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
    setProblem(m_file.clear());
    beginResetModel();
    m_list.clear();
    m_rowOfCard.clear();
    m_repeats = RepeatFilter();
    endResetModel();
}

// Older files do not name the standard: a card read back from one gets the standard whose reading gives exactly its
// fields, and none where several standards give the same.
int CardList::standardOf(const std::array<std::string, kFieldCount>& texts) {
    const std::string key = CardKey(texts);
    if (const auto known = m_standardOf.find(key); known != m_standardOf.end()) {
        return known->second;
    }
    std::set<int> standards;
    for (const CardReading& reading : readingsOf(texts)) {
        standards.insert(reading.standardIndex);
    }
    const int standard = standards.size() == 1 ? *standards.begin() : -1;
    m_standardOf.emplace(key, standard);
    return standard;
}

std::vector<CardReading> CardList::readingsOf(const std::array<std::string, kFieldCount>& texts) const {
    std::vector<std::vector<std::uint8_t>> codes;
    const std::string& hex = texts[Index(FieldId::EditHex)];
    const std::string& data = texts[Index(FieldId::EditDane)];
    for (const std::string* text : {&hex, &data}) {
        if (const auto bytes = HexBytes(*text);
            bytes && (bytes->size() == 4 || bytes->size() == 7 || bytes->size() == 8)) {
            codes.push_back(*bytes);
        }
    }
    std::vector<CardReading> readings;
    std::set<std::int32_t> tried;
    for (const tPozycjaKarta& entry : m_catalogue) {
        for (const std::int32_t chipType : entry.ChipTypes) {
            if (!tried.insert(chipType).second) {
                continue;
            }
            for (const std::vector<std::uint8_t>& code : codes) {
                FieldModel model = m_fresh;
                if (!TakeInReaderTag(model, m_catalogue, chipType, code)) {
                    continue;
                }
                bool same = true;
                for (std::size_t i = 0; i < kFieldCount && same; ++i) {
                    same = model.fields[i].text == texts[i];
                }
                if (same) {
                    readings.push_back({model.standardIndex, chipType, code});
                }
            }
        }
    }
    return readings;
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
    for (CardReading& one : readingsOf(card.texts)) {
        if (card.standard < 0 || one.standardIndex == card.standard) {
            return std::move(one);
        }
    }
    return std::nullopt;
}

QString CardList::standardName(int standard) const {
    const auto position = static_cast<std::size_t>(standard);
    return standard >= 0 && position < m_catalogue.size() ? QString::fromStdString(m_catalogue[position].Name)
                                                          : QString();
}

void CardList::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CardList::setColumns(std::vector<FieldId> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int CardList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int CardList::columnCount(const QModelIndex& parent) const {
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
    const auto field = static_cast<std::size_t>(column - kLeadingColumns);
    if (field < m_columns.size()) {
        return QString::fromUtf8(Info(m_columns[field]).shortName);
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
        return QString::fromStdString(row.texts[Index(m_columns[field])]);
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
            const QDateTime when = QDateTime::fromString(row.time, Qt::ISODate);
            return when.isValid() ? QVariant(when) : QVariant(row.time);
        }
        if (index.column() == columnCount() - 1) {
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
            text += CsvField(cells[c], separator);
        }
        return text + QStringLiteral("\r\n");
    });
}

QString CardList::clipboardText(const std::vector<int>& rows) const {
    return lines(rows, [](const QStringList& cells) { return cells.join(QLatin1Char('\t')) + QLatin1Char('\n'); });
}

void CardList::setProblem(const QString& problem) {
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged(m_problem);
    }
}

} // namespace codarvine
