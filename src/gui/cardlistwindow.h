// "Lista odczytów": the window of the cards read, beside the main window and not modal. The user chooses the forms
// shown as columns, exports the list to a csv file, copies it to the clipboard, or clears it after a question.
#pragma once

#include "conversion/fields.h"

#include <QChar>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTableView;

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
};

// The system's dialogs for the parts of `dialogs` left unset.
CardListDialogs WithQtCardListDialogs(CardListDialogs dialogs);

class CardListWindow : public QWidget {
    Q_OBJECT
public:
    CardListWindow(CardList& list, CardListDialogs dialogs, QWidget* parent = nullptr);

    void exportList();
    void copyList();
    void clearList();

signals:
    // The user changed the columns.
    void columnsChosen(const std::vector<codarvine::FieldId>& columns);

private:
    void chooseColumns();
    void showProblem(const QString& problem);

    CardList& m_list;
    CardListDialogs m_dialogs;
    QTableView* m_table = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_columnsMenu = nullptr;
};

} // namespace codarvine
