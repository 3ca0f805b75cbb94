#include "gui/cardlistwindow.h"

#include "gui/cardlist.h"
#include "gui/windowbehaviour.h"
#include "outputs/reportfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace codarvine {

CardListDialogs WithQtCardListDialogs(CardListDialogs dialogs) {
    if (!dialogs.confirmClear) {
        dialogs.confirmClear = [](QWidget* parent) {
            QMessageBox question(QMessageBox::Question, CardListWindow::tr("Wyczyścić listę?"),
                                 CardListWindow::tr("Usunąć z listy wszystkie odczytane karty?"),
                                 QMessageBox::Yes | QMessageBox::No, parent);
            question.button(QMessageBox::Yes)->setText(CardListWindow::tr("Tak"));
            question.button(QMessageBox::No)->setText(CardListWindow::tr("Nie"));
            question.setDefaultButton(QMessageBox::No);
            return question.exec() == QMessageBox::Yes;
        };
    }
    if (!dialogs.chooseExport) {
        dialogs.chooseExport = [](QWidget* parent) -> std::optional<CardExport> {
            const QString commas = CardListWindow::tr("CSV, pola rozdzielone przecinkami (*.csv)");
            const QString semicolons = CardListWindow::tr("CSV, pola rozdzielone średnikami (*.csv)");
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
    return dialogs;
}

CardListWindow::CardListWindow(CardList& list, CardListDialogs dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_dialogs(WithQtCardListDialogs(std::move(dialogs))) {
    setObjectName(QStringLiteral("FormListaOdczytow"));
    setWindowTitle(tr("Lista odczytów"));
    setFont(WindowFont());
    resize(720, 400); // the default columns, the count included, without scrolling sideways

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TableOdczyty"));
    m_table->setModel(&m_list);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(&m_list, &QAbstractItemModel::rowsInserted, m_table, &QTableView::scrollToBottom);

    auto* columns = new QToolButton(this);
    columns->setObjectName(QStringLiteral("ButtonKolumny"));
    columns->setText(tr("Kolumny"));
    columns->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(columns);
    menu->setObjectName(QStringLiteral("MenuKolumny"));
    for (const FieldInfo& field : AllFields()) {
        QAction* column = menu->addAction(QString::fromUtf8(field.shortName));
        column->setObjectName(QStringLiteral("ActionKolumna") + QString::fromUtf8(field.componentName));
        column->setCheckable(true);
        column->setData(static_cast<int>(Index(field.id)));
        connect(column, &QAction::toggled, this, &CardListWindow::chooseColumns);
    }
    columns->setMenu(menu);
    m_columnsMenu = menu;

    auto* exportButton = new QPushButton(tr("Eksportuj do CSV…"), this);
    exportButton->setObjectName(QStringLiteral("ButtonEksportuj"));
    connect(exportButton, &QPushButton::clicked, this, &CardListWindow::exportList);
    auto* copy = new QPushButton(tr("Kopiuj"), this);
    copy->setObjectName(QStringLiteral("ButtonKopiuj"));
    connect(copy, &QPushButton::clicked, this, &CardListWindow::copyList);
    auto* clear = new QPushButton(tr("Wyczyść…"), this);
    clear->setObjectName(QStringLiteral("ButtonWyczysc"));
    connect(clear, &QPushButton::clicked, this, &CardListWindow::clearList);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("LabelProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: red"));
    connect(&m_list, &CardList::problemChanged, this, &CardListWindow::showProblem);
    showProblem(m_list.problem());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(columns);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(copy);
    buttons->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);

    // The menu shows the list's columns; setting them is not a choice of the user's.
    for (QAction* column : menu->actions()) {
        const QSignalBlocker quiet(column);
        for (FieldId id : m_list.columns()) {
            if (column->data().toInt() == static_cast<int>(Index(id))) {
                column->setChecked(true);
            }
        }
    }
}

void CardListWindow::chooseColumns() {
    std::vector<FieldId> chosen;
    for (QAction* column : m_columnsMenu->actions()) {
        if (column->isChecked()) {
            chosen.push_back(AllFields()[static_cast<std::size_t>(column->data().toInt())].id);
        }
    }
    m_list.setColumns(chosen);
    emit columnsChosen(chosen);
}

void CardListWindow::exportList() {
    const std::optional<CardExport> chosen = m_dialogs.chooseExport(this);
    if (!chosen || chosen->fileName.trimmed().isEmpty()) {
        return;
    }
    const QString error = WriteReportFile(chosen->fileName, m_list.csvText(chosen->separator).toUtf8());
    if (!error.isEmpty()) {
        m_dialogs.showExportError(this, error);
    }
}

void CardListWindow::copyList() {
    QApplication::clipboard()->setText(m_list.clipboardText());
}

void CardListWindow::clearList() {
    if (m_list.rowCount() == 0 && m_list.problem().isEmpty()) {
        return;
    }
    if (m_dialogs.confirmClear(this)) {
        m_list.clear();
    }
}

void CardListWindow::showProblem(const QString& problem) {
    m_problem->setText(
        problem.isEmpty()
            ? QString()
            : tr("Lista nie jest zapisywana w pliku %1: %2").arg(QDir::toNativeSeparators(m_list.filePath()), problem));
    m_problem->setVisible(!problem.isEmpty());
}

} // namespace codarvine
