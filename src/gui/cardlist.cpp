#include "gui/cardlist.h"

#include "conversion/readerintake.h"
#include "conversion/standardselection.h"

#include <QDir>
#include <set>

namespace codarvine {

namespace {

constexpr int kLeadingColumns = 3; // time, reader, standard; the count comes last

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
      m_file(QDir(folder).filePath(QStringLiteral("cards.csv")), m_rows.header()), m_columns(DefaultColumns()) {
    StartUp(m_fresh, m_catalogue);
    m_clock.start();
}

void CardList::restore() {
    std::vector<std::vector<std::string>> records;
    setProblem(m_file.open(records));
    beginResetModel();
    for (const std::vector<std::string>& record : records) {
        if (record.size() != 2 + kFieldCount) {
            continue; // not a row of these columns
        }
        std::array<std::string, kFieldCount> texts;
        std::copy(record.begin() + 2, record.end(), texts.begin());
        add(record, standardOf(texts));
    }
    endResetModel();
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
    const FieldModel& model = m_rows.lastModel();
    const auto position = static_cast<std::size_t>(model.standardIndex);
    const QString standard =
        position < m_catalogue.size() ? QString::fromStdString(m_catalogue[position].Name) : QString();
    // The list takes the row as cards.csv holds it, as it does when it is read back.
    std::vector<std::vector<std::string>> records = ParseCsvRecords(row);
    if (records.size() == 1 && records[0].size() == 2 + kFieldCount) {
        add(records[0], standard);
    }
}

void CardList::add(const std::vector<std::string>& record, const QString& standard) {
    Row row;
    row.reader = QString::fromStdString(record[0]);
    row.time = QString::fromStdString(record[1]);
    row.standard = standard;
    std::copy(record.begin() + 2, record.end(), row.texts.begin());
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
    if (!standard.isEmpty()) {
        shown.standard = standard;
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

// cards.csv holds codarvine-read's columns, which do not name the standard: a card read back gets the standard
// whose reading gives exactly its fields, and none where several standards give the same.
QString CardList::standardOf(const std::array<std::string, kFieldCount>& texts) {
    const std::string key = CardKey(texts);
    if (const auto known = m_standardOf.find(key); known != m_standardOf.end()) {
        return known->second;
    }
    std::vector<std::vector<std::uint8_t>> codes;
    const std::string& hex = texts[Index(FieldId::EditHex)];
    const std::string& data = texts[Index(FieldId::EditDane)];
    for (const std::string* text : {&hex, &data}) {
        if (const auto bytes = HexBytes(*text);
            bytes && (bytes->size() == 4 || bytes->size() == 7 || bytes->size() == 8)) {
            codes.push_back(*bytes);
        }
    }
    std::set<std::int32_t> chipTypes;
    for (const tPozycjaKarta& entry : m_catalogue) {
        chipTypes.insert(entry.ChipTypes.begin(), entry.ChipTypes.end());
    }
    std::set<int> standards;
    for (const std::vector<std::uint8_t>& code : codes) {
        for (const std::int32_t chipType : chipTypes) {
            FieldModel model = m_fresh;
            if (!TakeInReaderTag(model, m_catalogue, chipType, code)) {
                continue;
            }
            bool same = true;
            for (std::size_t i = 0; i < kFieldCount && same; ++i) {
                same = model.fields[i].text == texts[i];
            }
            if (same) {
                standards.insert(model.standardIndex);
            }
        }
    }
    QString name;
    if (standards.size() == 1) {
        name = QString::fromStdString(m_catalogue[static_cast<std::size_t>(*standards.begin())].Name);
    }
    m_standardOf.emplace(key, name);
    return name;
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
        return row.standard;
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
    if (role == Qt::DisplayRole) {
        return cell(m_list[static_cast<std::size_t>(index.row())], index.column());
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

QString CardList::csvText(QChar separator) const {
    QString out;
    const int columns = columnCount();
    const auto line = [&](const std::function<QString(int)>& value) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) {
                out += separator;
            }
            out += CsvField(value(c), separator);
        }
        out += QStringLiteral("\r\n");
    };
    line([this](int c) { return header(c); });
    for (const Row& row : m_list) {
        line([this, &row](int c) { return cell(row, c); });
    }
    return out;
}

QString CardList::clipboardText() const {
    QString out;
    const int columns = columnCount();
    const auto line = [&](const std::function<QString(int)>& value) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            cells << value(c);
        }
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    line([this](int c) { return header(c); });
    for (const Row& row : m_list) {
        line([this, &row](int c) { return cell(row, c); });
    }
    return out;
}

void CardList::setProblem(const QString& problem) {
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged(m_problem);
    }
}

} // namespace codarvine
