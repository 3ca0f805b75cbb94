#include "gui/dumpopening.h"

#include "conversion/dumpintake.h"
#include "conversion/readerintake.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace codarvine {

namespace {

// The texts' translations are in the context "DumpOpening".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(DumpOpening)
};

// The one local file a drag carries; none for a link elsewhere or several files, which the window does not take.
std::optional<QString> DroppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    return urls.front().toLocalFile();
}

} // namespace

DumpFileRead ReadDumpAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {NotADump{}, Text::tr("nie ma takiego pliku")};
    }
    if (!info.isFile()) {
        return {NotADump{}, Text::tr("to nie jest zwykły plik")};
    }
    if (info.size() > static_cast<qint64>(kLargestDump)) {
        return {NotADump{}, {}};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {NotADump{}, file.errorString()};
    }
    // A file that grew since it was looked at is read no further than a dump can be.
    const QByteArray bytes = file.read(static_cast<qint64>(kLargestDump) + 1);
    if (file.error() != QFileDevice::NoError) {
        return {NotADump{}, file.errorString()};
    }
    if (bytes.size() > static_cast<qsizetype>(kLargestDump)) {
        return {NotADump{}, {}};
    }
    return {ReadTagDump(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), {}};
}

QString DumpMessage(const QString& path, const DumpFileRead& read) {
    const QString file = QDir::toNativeSeparators(path);
    if (!read.problem.isEmpty()) {
        return Text::tr("Nie można odczytać pliku %1: %2.").arg(file, read.problem);
    }
    if (const auto* error = std::get_if<DumpError>(&read.dump)) {
        return Text::tr("Z pliku %1 nie odczytano karty:\n%2\nPola pozostały bez zmian.")
            .arg(file, QString::fromStdString(DescribeDumpError(*error)));
    }
    if (std::holds_alternative<NotADump>(read.dump)) {
        return Text::tr("Plik %1 nie jest zrzutem karty (pliki Flipper Zero .rfid, .nfc, .ibtn i zrzuty JSON "
                        "Proxmark3).")
            .arg(file);
    }
    return {};
}

DumpOpening::DumpOpening(QWidget* window, FieldModel& model, const ChipCatalogue& catalogue, std::function<void()> show,
                         Ways ways)
    : QObject(window), m_window(window), m_model(model), m_catalogue(catalogue), m_show(std::move(show)),
      m_ways(std::move(ways)) {}

void DumpOpening::choose() {
    if (const std::optional<QString> path = m_ways.chooseFile(m_window)) {
        open(*path);
    }
}

bool DumpOpening::open(const QString& path) {
    const DumpFileRead read = ReadDumpAt(path);
    bool taken = false;
    if (const auto* tag = std::get_if<DumpedTag>(&read.dump)) {
        // As a reader's tag, but only shown: a file is not a card at the reader.
        ReaderIntakeSteps steps;
        steps.show = m_show;
        taken = RunReaderIntake(m_model, m_catalogue, tag->chipType, tag->codeBytes, steps);
    } else if (const auto* key = std::get_if<DumpedWiegand>(&read.dump)) {
        taken = TakeInDumpedWiegand(m_model, m_catalogue, *key);
        if (taken) {
            m_show();
        }
    } else {
        m_ways.tell(m_window, DumpMessage(path, read));
        return false;
    }
    if (!taken) {
        m_ways.tell(m_window, Text::tr("Karty z pliku %1 nie można pokazać w żadnym standardzie programu. Pola "
                                       "pozostały bez zmian.")
                                  .arg(QDir::toNativeSeparators(path)));
    }
    return taken;
}

void DumpOpening::takeDrops() {
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
    for (QWidget* part : m_window->findChildren<QWidget*>()) {
        if (part->acceptDrops()) {
            part->installEventFilter(this); // ahead of the edit box's own drop of text
        }
    }
}

// A drag of one local file is taken wherever it is dropped, an edit box included; a drag of anything else that names
// places (a link, several files) is refused, so the pointer shows that it would not be taken. Text goes to the edit
// boxes as before.
bool DumpOpening::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    if (!drag->mimeData()->hasUrls()) {
        return false;
    }
    const std::optional<QString> file = DroppedFile(drag->mimeData());
    if (!file) {
        drag->ignore();
        return true;
    }
    if (drag->possibleActions().testFlag(Qt::CopyAction)) {
        drag->setDropAction(Qt::CopyAction); // the file is read, never moved
        drag->accept();
    } else {
        drag->acceptProposedAction();
    }
    if (type == QEvent::Drop) {
        open(*file);
    }
    return true;
}

std::optional<QString> ChooseDumpFile(QWidget* owner) {
    const QString path =
        QFileDialog::getOpenFileName(owner, Text::tr("Otwórz zrzut karty"), QString(),
                                     Text::tr("Zrzuty kart (*.rfid *.nfc *.ibtn *.json);;Wszystkie pliki (*)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

} // namespace codarvine
