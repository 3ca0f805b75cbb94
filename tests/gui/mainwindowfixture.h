// A fresh main window per test, shown on the offscreen platform, with the save dialogs answered by the test.
#pragma once

#include "windowrig.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

class MainWindowTest : public ::testing::Test, protected WindowRig {
protected:
    void SetUp() override {
        // No reader of the machine's: the window's designed reader look stays.
        open(WithoutReaders(services()));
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

    QTimer* timer(const char* name) const { return find<QTimer>(name); }
};
