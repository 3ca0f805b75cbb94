// The list of the cards read in the window: one row per card with the time and the reader of its last reading,
// its standard, the forms the user chose as columns and how many times it was read. Every reading is also kept in
// cards.csv as codarvine-read writes its rows, and the list is read back from there at the next start.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fields.h"
#include "gui/cardfile.h"
#include "outputs/cardrows.h"
#include "reader/readersession.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace codarvine {

class CardList : public QAbstractTableModel {
    Q_OBJECT
public:
    // Hex and 8H10D.
    static std::vector<FieldId> DefaultColumns();

    // `folder`: where cards.csv is kept.
    CardList(const ChipCatalogue& catalogue, const QString& folder, QObject* parent = nullptr);

    // Reads cards.csv back into the list.
    void restore();
    // A card read at `when`: a row of cards.csv and a row of the list, or a count more on its row. A tag that the
    // Zorva Reader reports again while it lies there is the same reading, as in codarvine-read.
    void takeIn(const ReadTag& tag, const QDateTime& when);
    // Empties the list and cards.csv.
    void clear();

    const std::vector<FieldId>& columns() const { return m_columns; }
    void setColumns(std::vector<FieldId> columns);

    // The list as shown, header first: for a csv file (`separator` between fields, CR LF after each row) and for
    // the clipboard (tabs and line feeds, as spreadsheets take pasted text).
    QString csvText(QChar separator) const;
    QString clipboardText() const;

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
        QString standard;
        std::array<std::string, kFieldCount> texts;
        int count = 0;
    };

    void add(const std::vector<std::string>& record, const QString& standard);
    QString standardOf(const std::array<std::string, kFieldCount>& texts);
    QString cell(const Row& row, int column) const;
    QString header(int column) const;
    void setProblem(const QString& problem);

    const ChipCatalogue& m_catalogue;
    FieldModel m_fresh;
    CardRows m_rows;
    CardFile m_file;
    RepeatFilter m_repeats;
    QElapsedTimer m_clock;
    std::vector<Row> m_list;
    std::unordered_map<std::string, std::size_t> m_rowOfCard; // by every field's text
    std::map<std::string, QString> m_standardOf;              // restored cards' standards, by their fields
    std::vector<FieldId> m_columns;
    QString m_problem;
};

} // namespace codarvine
