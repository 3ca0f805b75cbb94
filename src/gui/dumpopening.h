// Tag dumps opened in the main window, chosen with "Program" > "Otwórz zrzut karty…" or dropped on any part of it: a
// dump's tag fills the fields as a reader's tag does, without the beep, the keyboard or the list of read cards. A file
// that gives no tag is said, naming it and the line or key at fault, and the fields stay as they were.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/tagdump.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace codarvine {

// What a file holds: the dump it is (or is not), or why it could not be read at all. Only a regular file of at most
// kLargestDump bytes is read: a larger one is no dump, and a device or a pipe is never opened (it could hold the
// window forever).
struct DumpFileRead {
    TagDump dump;
    QString problem; // empty when the file was read
};
DumpFileRead ReadDumpAt(const QString& path);

// The message for a file that gives no tag; empty for one that does (DumpedTag, DumpedWiegand). In the application's
// language; the reason of a damaged dump is the converter's own.
QString DumpMessage(const QString& path, const DumpFileRead& read);

class DumpOpening : public QObject {
    Q_OBJECT
public:
    struct Ways {
        // The file the user chooses; none when cancelled.
        std::function<std::optional<QString>(QWidget*)> chooseFile;
        // Tells the user why a file gave no tag.
        std::function<void(QWidget*, const QString&)> tell;
    };

    // `show` mirrors the model into the window once a tag is in it.
    DumpOpening(QWidget* window, FieldModel& model, const ChipCatalogue& catalogue, std::function<void()> show,
                Ways ways);

    // The menu entry: the user chooses a file, which is opened.
    void choose();
    // Takes in the tag of the dump at `path`; true when the fields show it.
    bool open(const QString& path);
    // Files are taken by drops on `window` and on each of its parts that takes drops of its own (the edit boxes).
    void takeDrops();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    FieldModel& m_model;
    const ChipCatalogue& m_catalogue;
    std::function<void()> m_show;
    Ways m_ways;
};

// The way to choose a dump: Qt's file dialog, dumps shown first.
std::optional<QString> ChooseDumpFile(QWidget* owner);

} // namespace codarvine
