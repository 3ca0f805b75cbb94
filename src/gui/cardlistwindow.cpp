/*
 * Builds the window around the card list and turns clicks, keys and menu choices into calls on
 * CardList. The table shows the list through a sorting proxy, so a row on the screen and a row of
 * the list have different numbers; shownRows(), chooseCard() and the row menu translate them
 * before a number reaches the list or the cardChosen signal. Questions, the choice of a file and
 * the messages about an export go through the functions in m_dialogs. The texts are set in
 * retranslate(), which ends the constructor and runs again when the language changes.
 */
#include "gui/cardlistwindow.h"

#include "gui/cardlist.h"
#include "gui/reportdialogs.h"
#include "gui/windowfont.h"
#include "outputs/reportfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace codarvine {

// Fills in the functions that the caller left empty and keeps the others, so each dialog can be
// replaced on its own. After this all four can be called without a test.
CardListDialogs WithQtCardListDialogs(CardListDialogs dialogs) {
    if (!dialogs.confirmClear) {
        dialogs.confirmClear = [](QWidget* parent) {
            QMessageBox question(QMessageBox::Question, CardListWindow::tr("Wyczyścić listę?"),
                                 CardListWindow::tr("Usunąć z listy wszystkie odczytane karty?"),
                                 QMessageBox::Yes | QMessageBox::No, parent);
            // The button texts are set by hand so that they come from this window's translations
            // and not from Qt's own.
            question.button(QMessageBox::Yes)->setText(CardListWindow::tr("Tak"));
            question.button(QMessageBox::No)->setText(CardListWindow::tr("Nie"));
            // Enter pressed out of habit must not delete the cards.
            question.setDefaultButton(QMessageBox::No);
            return question.exec() == QMessageBox::Yes;
        };
    }
    if (!dialogs.chooseExport) {
        dialogs.chooseExport = [](QWidget* parent) -> std::optional<CardExport> {
            const QString commas = CardListWindow::tr("CSV, pola rozdzielone przecinkami (*.csv)");
            const QString semicolons = CardListWindow::tr("CSV, pola rozdzielone średnikami (*.csv)");
            // Goes in as the filter selected at first and comes back as the one the user left
            // selected; the separator is told from it. If it is not changed, the export has
            // commas.
            QString chosenFilter = commas;
            const QString file = QFileDialog::getSaveFileName(
                parent, CardListWindow::tr("Eksport listy odczytów"), QStringLiteral("odczyty.csv"),
                commas + QStringLiteral(";;") + semicolons, &chosenFilter);
            if (file.isEmpty()) {
                return std::nullopt;
            }
            return CardExport{file, chosenFilter == semicolons ? QLatin1Char(';') : QLatin1Char(',')};
        };
    }
    if (!dialogs.showExportError) {
        dialogs.showExportError = [](QWidget* parent, const QString& reason) {
            QMessageBox::critical(parent, CardListWindow::tr("Eksport NIEUDANY!"),
                                  CardListWindow::tr("Podczas zapisu wystąpił błąd:\n%1").arg(reason));
        };
    }
    if (!dialogs.showExported) {
        dialogs.showExported = [](QWidget* parent, const QString& fileName) {
            MakeSavedMessage(parent, QDir::toNativeSeparators(fileName))->exec();
        };
    }
    return dialogs;
}

// The list is held by reference and must outlive the window.
CardListWindow::CardListWindow(CardList& list, CardListDialogs dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_dialogs(WithQtCardListDialogs(std::move(dialogs))) {
    setObjectName(QStringLiteral("FormListaOdczytow"));
    setFont(WindowFont());
    resize(720, 400); // the default columns, the count included, without scrolling sideways

    // Sorted by a click on a column's header; a third click gives back the order of reading.
    m_shown = new QSortFilterProxyModel(this);
    // Set before rowsInserted is connected below: slots run in the order of connection, so the
    // proxy has already placed a new row when the window asks where it is.
    m_shown->setSourceModel(&m_list);
    m_shown->setSortRole(CardList::kSortRole);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TableOdczyty"));
    m_table->setModel(m_shown);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setSortIndicatorClearable(true);
    // Must come before sorting is enabled, which sorts at once by the column the indicator stands
    // on. With -1 the rows stay in the order of reading.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    // A new card is brought into view wherever the sorting puts it.
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        // `first` counts in the list, while the table scrolls by the proxy's rows.
        m_table->scrollTo(m_shown->mapFromSource(m_list.index(first, 0)));
        showEmptyNote(false);
    });
    // A double click or Enter on a row shows its card in the main window.
    connect(m_table, &QAbstractItemView::activated, this, &CardListWindow::chooseCard);
    m_table->installEventFilter(this);

    m_copyRow = new QAction(this);
    m_copyRow->setObjectName(QStringLiteral("ActionKopiujWiersz"));
    connect(m_copyRow, &QAction::triggered, this, [this] {
        if (m_menuAt.isValid()) {
            // Takes the row the menu was opened on, whatever rows are selected.
            copyRows({m_shown->mapToSource(m_menuAt).row()});
        }
    });
    m_copyValue = new QAction(this);
    m_copyValue->setObjectName(QStringLiteral("ActionKopiujWartosc"));
    connect(m_copyValue, &QAction::triggered, this, [this] {
        if (m_menuAt.isValid()) {
            // The text as the cell shows it, so a time is copied in its local form and not as
            // cards.csv stores it.
            QApplication::clipboard()->setText(m_menuAt.data().toString());
        }
    });
    m_showCard = new QAction(this);
    m_showCard->setObjectName(QStringLiteral("ActionPokazWOknieGlownym"));
    connect(m_showCard, &QAction::triggered, this, [this] {
        if (m_menuAt.isValid()) {
            chooseCard(m_menuAt);
        }
    });
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("MenuWiersz"));
    m_rowMenu->addAction(m_copyRow);
    m_rowMenu->addAction(m_copyValue);
    m_rowMenu->addSeparator();
    m_rowMenu->addAction(m_showCard);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &CardListWindow::showRowMenu);

    m_columns = new QToolButton(this);
    m_columns->setObjectName(QStringLiteral("ButtonKolumny"));
    m_columns->setPopupMode(QToolButton::InstantPopup);
    m_columnsMenu = new QMenu(m_columns);
    m_columnsMenu->setObjectName(QStringLiteral("MenuKolumny"));
    const std::vector<FormColumn> every = EveryFormColumn();
    for (std::size_t i = 0; i < every.size(); ++i) {
        QAction* column = m_columnsMenu->addAction(FormColumnHeading(every[i]));
        column->setObjectName(QStringLiteral("ActionKolumna") + FormColumnKey(every[i]));
        column->setCheckable(true);
        // The position in EveryFormColumn(). chooseColumns() calls that function again and looks
        // the column up by this number, so it must give the same order each time.
        column->setData(static_cast<int>(i));
        connect(column, &QAction::toggled, this, &CardListWindow::chooseColumns);
    }
    m_columns->setMenu(m_columnsMenu);

    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("ButtonEksportuj"));
    connect(m_export, &QPushButton::clicked, this, &CardListWindow::exportList);
    m_copy = new QPushButton(this);
    m_copy->setObjectName(QStringLiteral("ButtonKopiuj"));
    connect(m_copy, &QPushButton::clicked, this, &CardListWindow::copyList);
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("ButtonWyczysc"));
    connect(m_clear, &QPushButton::clicked, this, &CardListWindow::clearList);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("LabelProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: red"));
    connect(&m_list, &CardList::problemChanged, this, &CardListWindow::showProblem);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelUwaga"));
    m_note->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_columns);
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_problem);
    layout->addWidget(m_note);
    layout->addLayout(buttons);

    // The menu shows the list's columns; setting them is not a choice of the user's.
    for (QAction* column : m_columnsMenu->actions()) {
        // Without this, each tick would run chooseColumns() on a half-set menu. With Hex and 8H10D
        // shown, ticking the first would cut the list down to that one column, and would replace
        // the very vector that the loop below is walking.
        const QSignalBlocker quiet(column);
        for (const FormColumn& shown : m_list.columns()) {
            if (every[static_cast<std::size_t>(column->data().toInt())] == shown) {
                column->setChecked(true);
            }
        }
    }
    // The buttons, the actions and the title have no text until this call, which needs all the
    // widgets made above.
    retranslate();
}

// Every text the window shows, in the language installed now.
void CardListWindow::retranslate() {
    setWindowTitle(tr("Lista odczytów"));
    m_columns->setText(tr("Kolumny"));
    m_export->setText(tr("Eksportuj do CSV…"));
    m_copy->setText(tr("Kopiuj"));
    m_clear->setText(tr("Wyczyść…"));
    m_copyRow->setText(tr("Kopiuj wiersz"));
    m_copyValue->setText(tr("Kopiuj wartość"));
    m_showCard->setText(tr("Pokaż w oknie głównym"));
    // The problem and the note are set again from their kept state, so what was visible stays
    // visible, now in the new language.
    showProblem(m_list.problem());
    showEmptyNote(m_emptyNote);
    m_list.retranslate();
}

void CardListWindow::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed. The base class still gets it
    // afterwards.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// Ctrl+C copies the chosen rows, as the Copy button does, not the one cell the table would copy.
bool CardListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Qt first asks with ShortcutOverride whether the widget wants the key; accepting it makes the
    // key arrive as a plain KeyPress instead of setting off a shortcut. The copy waits for that
    // KeyPress, so it happens once. Both event types are QKeyEvents, which the cast relies on.
    if (watched == m_table && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            copyList();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CardListWindow::chooseColumns() {
    const std::vector<FormColumn> every = EveryFormColumn();
    std::vector<FormColumn> chosen;
    // The columns follow the order of the menu, not the order in which they were ticked. With none
    // ticked the table keeps the time, the reader, the standard and the count.
    for (QAction* column : m_columnsMenu->actions()) {
        if (column->isChecked()) {
            chosen.push_back(every[static_cast<std::size_t>(column->data().toInt())]);
        }
    }
    m_list.setColumns(chosen);
    emit columnsChosen(chosen);
}

// Gives rows of the list in the order they have on the screen. If the screen shows list rows 2, 0,
// 1 and its first and third rows are selected, the result is 2, 1.
std::vector<int> CardListWindow::shownRows(bool all) const {
    std::vector<int> shown;
    if (!all) {
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
            shown.push_back(index.row());
        }
        // Sorted while the numbers are still the proxy's, since the selection need not come in the
        // order of the screen. After the mapping below, sorting would bring back the order of
        // reading.
        std::sort(shown.begin(), shown.end());
    }
    // Reached with `all` set or with nothing selected: both mean the whole table.
    if (shown.empty()) {
        for (int r = 0; r < m_shown->rowCount(); ++r) {
            shown.push_back(r);
        }
    }
    for (int& row : shown) {
        row = m_shown->mapToSource(m_shown->index(row, 0)).row();
    }
    return shown;
}

// The list as it is shown, sorted as the user sorted it.
void CardListWindow::exportList() {
    const std::optional<CardExport> chosen = m_dialogs.chooseExport(this);
    // Nothing chosen means the dialog was cancelled; a blank name is treated alike.
    if (!chosen || chosen->fileName.trimmed().isEmpty()) {
        return;
    }
    // The selection does not narrow an export. For an empty list shownRows() gives no rows, which
    // csvText() takes as all of them, so the file holds the header alone.
    const QString error =
        WriteReportFile(chosen->fileName, m_list.csvText(chosen->separator, shownRows(true)).toUtf8());
    if (!error.isEmpty()) {
        m_dialogs.showExportError(this, error);
        return;
    }
    m_dialogs.showExported(this, chosen->fileName);
}

void CardListWindow::copyList() {
    copyRows(shownRows(false));
}

// An empty list leaves the clipboard as it was: a header alone would replace what the user had there.
void CardListWindow::copyRows(const std::vector<int>& rows) {
    if (m_list.rowCount() == 0) {
        showEmptyNote(true);
        return;
    }
    QApplication::clipboard()->setText(m_list.clipboardText(rows));
}

void CardListWindow::clearList() {
    // An empty list can still be cleared while there is a problem, because clearing tries the file
    // again and may lift it.
    if (m_list.rowCount() == 0 && m_list.problem().isEmpty()) {
        return;
    }
    if (m_dialogs.confirmClear(this)) {
        m_list.clear();
    }
}

void CardListWindow::showRowMenu(const QPoint& at) {
    const QModelIndex index = m_table->indexAt(at);
    if (!index.isValid()) {
        return;
    }
    // Kept for the actions, since popup() returns at once and they are triggered later.
    m_menuAt = index;
    // A scroll area reports this position relative to its viewport, so it is the viewport that
    // maps it; the table itself would be off by its header.
    m_rowMenu->popup(m_table->viewport()->mapToGlobal(at));
}

void CardListWindow::chooseCard(const QModelIndex& shown) {
    if (shown.isValid()) {
        // The signal carries the row of the list, which is what CardList::reading() takes, and not
        // the row in the sorted table.
        emit cardChosen(m_shown->mapToSource(shown).row());
    }
}

void CardListWindow::showProblem(const QString& problem) {
    m_problem->setText(
        problem.isEmpty()
            ? QString()
            : tr("Lista nie jest zapisywana w pliku %1: %2").arg(QDir::toNativeSeparators(m_list.filePath()), problem));
    m_problem->setVisible(!problem.isEmpty());
}

void CardListWindow::showEmptyNote(bool shown) {
    // Remembered so that retranslate() can write the note again. It is taken down when a new row
    // enters the list.
    m_emptyNote = shown;
    m_note->setText(shown ? tr("Lista jest pusta: nic nie skopiowano.") : QString());
    m_note->setVisible(shown);
}

} // namespace codarvine
