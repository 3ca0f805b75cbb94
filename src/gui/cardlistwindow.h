// "Lista odczytów": the window of the cards read, beside the main window and not modal. The user chooses the forms
// shown as columns, sorts by any column, exports the list to a csv file, copies the chosen rows or a value to the
// clipboard, shows a card in the main window, or clears the list after a question.
#pragma once

#include "conversion/fields.h"
#include "gui/formcolumn.h"

#include <QChar>
#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

namespace codarvine {

class CardList;

// The list's export: the file and the separator between fields.
struct CardExport {
    QString fileName;
    QChar separator = QLatin1Char(',');
};

// The list window's questions and messages; tests answer them.
struct CardListDialogs {
    std::function<bool(QWidget*)> confirmClear;
    std::function<std::optional<CardExport>(QWidget*)> chooseExport;
    std::function<void(QWidget*, const QString&)> showExportError;
    // The list is in the file named: the message the saved report gives.
    std::function<void(QWidget*, const QString&)> showExported;
};

// The system's dialogs for the parts of `dialogs` left unset.
CardListDialogs WithQtCardListDialogs(CardListDialogs dialogs);

class CardListWindow : public QWidget {
    Q_OBJECT
public:
    CardListWindow(CardList& list, CardListDialogs dialogs, QWidget* parent = nullptr);

    void exportList();
    // The selected rows, or every row when none is selected, as the list shows them.
    void copyList();
    void clearList();

signals:
    // The user changed the columns.
    void columnsChosen(const std::vector<codarvine::FormColumn>& columns);
    // The user asked to see the card of the list's row `row` in the main window.
    void cardChosen(int row);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void chooseColumns();
    void showProblem(const QString& problem);
    void showEmptyNote(bool shown);
    void showRowMenu(const QPoint& at);
    void chooseCard(const QModelIndex& shown);
    // The list's rows in the order shown: the selected ones, or all when `all` or none is selected.
    std::vector<int> shownRows(bool all) const;
    void copyRows(const std::vector<int>& rows);

    CardList& m_list;
    CardListDialogs m_dialogs;
    QSortFilterProxyModel* m_shown = nullptr; // the list as sorted by the user
    QTableView* m_table = nullptr;
    QLabel* m_problem = nullptr;
    QLabel* m_note = nullptr;
    QToolButton* m_columns = nullptr;
    QMenu* m_columnsMenu = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_clear = nullptr;
    QMenu* m_rowMenu = nullptr;
    QAction* m_copyRow = nullptr;
    QAction* m_copyValue = nullptr;
    QAction* m_showCard = nullptr;
    QPersistentModelIndex m_menuAt; // the cell the row menu was opened on
    bool m_emptyNote = false;       // the note that an empty list copies nothing is shown
};

} // namespace codarvine
