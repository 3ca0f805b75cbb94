// Tag dumps opened in the window, from "Program" > "Otwórz zrzut karty…" and by a file dropped on it: a good dump fills
// the fields as the reader's tag would, and only that (no beep, no keys typed, no row in the list); a file that gives
// no tag is said, naming the file and the line or key at fault, and leaves the fields as they were.
#include "gui/cardlist.h"
#include "mainwindowfixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <map>

namespace {

const char* const kFieldNames[] = {"EditDane",   "EditHex",    "EditHexR",   "Edit8H10D",   "Edit8H10DR",
                                   "Edit10H13D", "Edit16H20D", "EditWEG24A", "EditWEG24AR", "EditWEG32A"};

class DumpOpeningTest : public MainWindowTest {
protected:
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = m_files.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QString standard() const { return find<QComboBox>("ComboBoxStandard")->currentText(); }
    std::map<std::string, QString> fields() const {
        std::map<std::string, QString> texts;
        for (const char* name : kFieldNames) {
            texts[name] = text(name);
        }
        texts["standard"] = standard();
        return texts;
    }
    // Opens `path` as the menu entry does, the dialog answered with it.
    void openFromMenu(const QString& path) {
        answerDump = path;
        action("ActionOtworzZrzut")->trigger();
    }
    // A tag already shown, which a file that gives none must leave as it is.
    void showTypedTag() {
        edit("EditHex")->selectAll(); // typed over whatever the box holds
        type("EditHex", QStringLiteral("0012345678"));
        pressEnter("EditHex");
        ASSERT_EQ(text("Edit8H10D"), QStringLiteral("0305419896"));
    }

    QTemporaryDir m_files;
};

TEST_F(DumpOpeningTest, AGoodDumpFillsTheFieldsUnderItsStandardAndNothingElse) {
    struct Case {
        const char* name;
        const char* text;
        const char* standard;
        std::map<std::string, const char*> shown;
    };
    const Case cases[] = {
        {"em4100.rfid",
         "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n",
         "Unique 125 kHz (EM4100)",
         {{"EditDane", "FF80653254C7C642"}, {"EditHex", "0123456789"}, {"Edit8H10D", "0591751049"}}},
        {"mifare.nfc",
         "Filetype: Flipper NFC device\nVersion: 4\nDevice type: Mifare Classic\nUID: CD 3D EF F2\nATQA: 00 04\n"
         "SAK: 08\nMifare Classic type: 1K\n",
         "Mifare 4B",
         {{"EditHex", "CD3DEFF2"}, {"EditHexR", "F2EF3DCD"}}},
        {"ds1990.ibtn",
         "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3D\n",
         "Dallas 8B",
         {{"EditDane", "01A2B3C4D5E6F73D"}, {"EditHex", "01A2B3C4D5E6F7"}}},
        {"mifare.json",
         "{\n  \"Created\": \"proxmark3\",\n  \"FileType\": \"mfc v2\",\n  \"Card\": {\n    \"UID\": \"23AD7C86\",\n"
         "    \"SAK\": \"08\"\n  }\n}\n",
         "Mifare 4B",
         {{"EditHex", "23AD7C86"}}},
        // Facility 123 (7B) and card 4567 (11D7): the 24 bits 7B11D7 are the number 8065495; EM4100 fills the code's
        // leading digits with 0200, as for the pair typed.
        {"h10301.rfid",
         "Filetype: Flipper RFID key\nVersion: 1\nKey type: H10301\nData: 7B 11 D7\n",
         "Unique 125 kHz (EM4100)",
         {{"EditHex", "02007B11D7"}, {"Edit8H10D", "0008065495"}}},
    };
    action("ActionWlaczKlaw")->trigger(); // keyboard mode on: a file is still not typed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFromMenu(file(c.name, c.text));
        EXPECT_EQ(standard(), QString::fromUtf8(c.standard));
        for (const auto& [field, shown] : c.shown) {
            EXPECT_EQ(text(field.c_str()), QString::fromLatin1(shown)) << field;
        }
    }
    EXPECT_TRUE(dumpProblems.isEmpty()) << dumpProblems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(typedKeys->empty());
    EXPECT_EQ(window->cardList().rowCount(), 0);
}

TEST_F(DumpOpeningTest, AFileThatGivesNoTagIsSaidWithItsLineAndTheFieldsStay) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<const char*> said; // parts of the message, besides the file's path
    };
    QByteArray large(2 * 1024 * 1024, 'A');
    large.prepend("Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n");
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        binary.append(static_cast<char>(i * 7 % 256));
    }
    const Case cases[] = {
        {"uid5.nfc",
         "Filetype: Flipper NFC device\nVersion: 4\nDevice type: Mifare Classic\nUID: 04 11 22 33 44\n",
         {"line 4 (UID)", "5 bytes"}},
        {"crc.ibtn",
         "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A2 B3 C4 D5 E6 F7 3E\n",
         {"line 4 (Rom Data)", "CRC"}},
        {"indala.rfid",
         "Filetype: Flipper RFID key\nVersion: 1\nKey type: Indala26\nData: 01 02 03 04\n",
         {"line 3 (Key type)", "Indala26"}},
        {"notag.nfc", "Filetype: Flipper NFC device\nVersion: 4\nDevice type: Mifare Classic\n", {"UID"}},
        {"nocard.json", "{\n  \"Created\": \"proxmark3\",\n  \"FileType\": \"mfc v2\"\n}\n", {"Card"}},
        {"values.txt", "0012345678\n0087654321\n", {"nie jest zrzutem karty"}},
        {"binary.bin", binary, {"nie jest zrzutem karty"}},
        {"large.rfid", large, {"nie jest zrzutem karty"}},
    };
    showTypedTag();
    const std::map<std::string, QString> before = fields();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dumpProblems.clear();
        const QString path = file(c.name, c.bytes);
        openFromMenu(path);
        ASSERT_EQ(dumpProblems.size(), 1);
        const QString& message = dumpProblems.front();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
        for (const char* part : c.said) {
            EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << part << " in " << message.toStdString();
        }
        EXPECT_EQ(fields(), before);
    }
    EXPECT_EQ(beeps, 0);
}

// What is no file to read is refused without reading it: a folder, a missing file, and a pipe, which would hold the
// window until someone wrote into it.
TEST_F(DumpOpeningTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const QString pipe = m_files.filePath(QStringLiteral("pipe.rfid"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* said;
    };
    const Case cases[] = {
        {m_files.path(), "to nie jest zwykły plik"},
        {pipe, "to nie jest zwykły plik"},
        {m_files.filePath(QStringLiteral("missing.nfc")), "nie ma takiego pliku"},
    };
    showTypedTag();
    const std::map<std::string, QString> before = fields();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dumpProblems.clear();
        openFromMenu(c.path);
        ASSERT_EQ(dumpProblems.size(), 1);
        EXPECT_TRUE(dumpProblems.front().contains(QString::fromUtf8(c.said))) << dumpProblems.front().toStdString();
        EXPECT_EQ(fields(), before);
    }
}

TEST_F(DumpOpeningTest, TheMenuEntryCancelledChangesNothing) {
    showTypedTag();
    const std::map<std::string, QString> before = fields();
    answerDump.reset();
    action("ActionOtworzZrzut")->trigger();
    EXPECT_EQ(fields(), before);
    EXPECT_TRUE(dumpProblems.isEmpty());
}

// Drops as the window's parts get them: a drag over a part that takes drops (an edit box) or over one that does not
// (a label: the drag goes to the window). One local file is taken; a link or several files are refused.
TEST_F(DumpOpeningTest, OneLocalFileDroppedOnAnyPartIsOpenedAndOtherDragsAreRefused) {
    const QString em4100 =
        file("em4100.rfid", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 23 45 67 89\n");
    const QString other =
        file("other.rfid", "Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 1A 00 2B 3C 4D\n");
    struct Case {
        const char* what;
        QList<QUrl> urls;
        bool taken;
    };
    const Case cases[] = {
        {"a link", {QUrl(QStringLiteral("https://example.com/em4100.rfid"))}, false},
        {"two files", {QUrl::fromLocalFile(em4100), QUrl::fromLocalFile(other)}, false},
        {"one local file", {QUrl::fromLocalFile(em4100)}, true},
    };
    for (const char* target : {"EditWEG32A", "LabelHex"}) {
        showTypedTag();
        QWidget* part = find(target);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target) + ": " + c.what);
            // Qt sends a drag to the first part under the pointer that takes drops, from the part up to the window.
            QWidget* receiver = part;
            while (!receiver->acceptDrops()) {
                receiver = receiver->parentWidget();
                ASSERT_NE(receiver, nullptr);
            }
            QMimeData data;
            data.setUrls(c.urls);
            const QPoint at = part->mapTo(receiver, part->rect().center());
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(receiver, &enter);
            EXPECT_EQ(enter.isAccepted(), c.taken);
            if (!c.taken) {
                EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678"));
                continue;
            }
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "a dump is read, never moved";
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(receiver, &drop);
            EXPECT_TRUE(drop.isAccepted());
            EXPECT_EQ(text("EditHex"), QStringLiteral("0123456789"));
            EXPECT_EQ(text("EditWEG32A").contains(QStringLiteral("file:")), false);
        }
    }
    EXPECT_TRUE(dumpProblems.isEmpty());
    EXPECT_EQ(beeps, 0);
}

} // namespace
