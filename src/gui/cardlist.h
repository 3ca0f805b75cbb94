// The list of the cards read in the window, as a table: one row per card with the time and the reader of its last
// reading, its standard, the forms the user chose as columns and how many times it was read. Every reading is also
// kept in cards.csv (CardFile) as codarvine-read writes its rows, after the same policy (ReadingPolicy), and the
// list is read back from there at the next start.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldreadings.h"
#include "conversion/fields.h"
#include "gui/cardfile.h"
#include "gui/formcolumn.h"
#include "outputs/cardrows.h"
#include "reader/readersession.h"
#include "reader/readingpolicy.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <array>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace codarvine {

class CardList : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the list's columns sort by: the moment of the reading, the count as a number, else the text shown.
    static constexpr int kSortRole = Qt::UserRole;

    // Hex and 8H10D.
    static std::vector<FormColumn> DefaultColumns();

    // `folder`: where cards.csv is kept.
    CardList(const ChipCatalogue& catalogue, const QString& folder, QObject* parent = nullptr);

    // Reads cards.csv back into the list.
    void restore();
    // A card read at `when`: a row of cards.csv and a row of the list, or a count more on its row. A tag that the
    // Zorva Reader reports again while it lies there is the same reading, as in codarvine-read.
    void takeIn(const ReadTag& tag, const QDateTime& when);
    // Empties the list and cards.csv.
    void clear();

    const std::vector<FormColumn>& columns() const { return m_columns; }
    void setColumns(std::vector<FormColumn> columns);

    // The rows given (every row when none is given), in their order, with the columns shown and the header first:
    // for a csv file (`separator` between fields, CR LF after each row) and for the clipboard (tabs and line feeds,
    // as spreadsheets take pasted text).
    QString csvText(QChar separator, const std::vector<int>& rows = {}) const;
    QString clipboardText(const std::vector<int>& rows = {}) const;

    // The reading that gives the card of `row` its fields under its standard: the card's own when it was read in
    // this run, else worked out from its fields. Nothing when no reading gives them.
    std::optional<CardReading> reading(int row) const;

    // The headers are in the language installed now.
    void retranslate();

    // Why cards.csv cannot be kept, or empty.
    const QString& problem() const { return m_problem; }
    QString filePath() const { return m_file.path(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void problemChanged(const QString& problem);

private:
    struct Row {
        QString time; // as in cards.csv
        QString reader;
        int standard = -1; // in the catalogue; -1: not known
        CardFieldTexts texts;
        std::array<std::string, 2> frames; // W26, W34 as cards.csv holds them
        int count = 0;
        std::optional<CardReading> reading; // the card as the reader gave it, when read in this run
    };

    void add(const std::vector<std::string>& record, int standard, std::optional<CardReading> reading = {});
    QString standardName(int standard) const;
    QString lines(const std::vector<int>& rows, const std::function<QString(const QStringList&)>& line) const;
    QString cell(const Row& row, int column) const;
    QString header(int column) const;
    void setProblem(const QString& problem);

    const ChipCatalogue& m_catalogue;
    FieldReadings m_readings;
    CardRows m_rows;
    CardFile m_file;
    ReadingPolicy m_policy;
    std::vector<Row> m_list;
    std::unordered_map<std::string, std::size_t> m_rowOfCard; // by every field's text
    std::vector<FormColumn> m_columns;
    QString m_problem;
};

} // namespace codarvine
