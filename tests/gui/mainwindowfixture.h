// A fresh main window per test, shown on the offscreen platform, with the save dialogs answered by the test.
#pragma once

#include "recordingkeyinjector.h"
#include "unitunique1.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Every control of every group box lies inside the box's contents, below its caption.
inline void ExpectControlsInsideGroupBoxes(QWidget* window) {
    const QList<QGroupBox*> groups = window->findChildren<QGroupBox*>();
    ASSERT_FALSE(groups.isEmpty());
    for (QGroupBox* group : groups) {
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(group->contentsRect().contains(child->geometry()))
                << group->objectName().toStdString() << ": " << child->objectName().toStdString() << " at "
                << child->x() << "," << child->y() << " " << child->width() << "x" << child->height()
                << ", contents from " << group->contentsRect().top();
        }
    }
}

struct FakeReportDialogs : codarvine::ReportDialogs {
    std::optional<QString> answerFile;
    bool answerOverwrite = false;
    QString proposed;
    int overwriteQuestions = 0;
    QStringList saved;
    QStringList errors;

    std::function<void()> whileChoosing; // what happens while the modal save dialog is open

    std::optional<QString> chooseFile(QWidget*, const QString& proposedName) override {
        proposed = proposedName;
        if (whileChoosing) {
            whileChoosing();
        }
        return answerFile;
    }
    bool confirmOverwrite(QWidget*) override {
        ++overwriteQuestions;
        return answerOverwrite;
    }
    void showSaved(QWidget*, const QString& fileName) override { saved << fileName; }
    void showSaveError(QWidget*, const QString& description) override { errors << description; }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeReportDialogs>();
        dialogs = fake.get();
        TForm1Services services;
        services.dialogs = std::move(fake);
        services.now = [this] { return now; };
        services.openUrl = [this](const QUrl& url) { openedUrls << url; };
        // Keyboard mode in these tests must not type into the developer's desktop.
        services.keyInjector = [] { return std::make_unique<codarvine::RecordingKeyInjector>(); };
        // Nor may it open the machine's serial ports: no reader access, the window's designed reader look stays.
        services.deviceAccess = [] { return std::unique_ptr<codarvine::DeviceAccess>(); };
        // Each test's window remembers its choices apart from every other's.
        services.settings = [this] {
            return std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("window.ini")),
                                               QSettings::IniFormat);
        };
        window = std::make_unique<TForm1>(std::move(services));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget> T* find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QAction* action(const char* name) const { return find<QAction>(name); }
    QString text(const char* name) const {
        if (auto* e = window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            return e->text();
        }
        return find<QLabel>(name)->text();
    }

    // Types into a field as the user does: focus, then key by key.
    void type(const char* name, const QString& keys) {
        QLineEdit* e = edit(name);
        e->setFocus();
        QTest::keyClicks(e, keys);
    }
    void pressEnter(const char* name) { QTest::keyClick(edit(name), Qt::Key_Return); }

    void chooseStandard(int position) {
        auto* combo = find<QComboBox>("ComboBoxStandard");
        combo->setCurrentIndex(position - 1);
        emit combo->activated(position - 1);
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<TForm1> window;
    FakeReportDialogs* dialogs = nullptr;
    QDateTime now{QDate(2026, 12, 16), QTime(10, 11, 12)};
    QList<QUrl> openedUrls;
};
