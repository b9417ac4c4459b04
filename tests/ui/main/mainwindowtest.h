#pragma once

#include "core/launcherstate.h"
#include "core/shortpath.h"
#include "testsupport.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/main/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tintwell::test {

// Clicks a button where a user would: a check box or option button on its
// box, since only the box and the caption answer a click.
inline void clickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    const bool boxed = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint where = boxed ? QPoint(qMin(8, button->width() / 2), button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, where);
}

// A main window on a temporary program folder that holds the shipped data
// and the fixture tool in "tool/", with the settings in a temporary INI file
// that every write is recorded on.
class MainWindowTest : public ::testing::Test {
public:  // the helpers of a test file use them too
    MainWindowTest() : recordingStore(env.store())
    {
        env.installShippedData();
        toolFolder = env.installFixtureTool(QStringLiteral("tool"));
        QDir(env.folder()).mkpath(QStringLiteral("pics"));
        QDir(env.folder()).mkpath(QStringLiteral("out"));
        QDir(env.folder()).mkpath(QStringLiteral("temp"));  // where previews make their folders
        store(settingkeys::brightPath, toolFolder);
    }

    void store(SettingKey key, const QString& text)
    {
        writeSetting(env.store(), key, text);
    }
    QString stored(SettingKey key) const
    {
        return const_cast<TestEnvironment&>(env).store().read(QString::fromLatin1(key.section),
                                                              QString::fromLatin1(key.key), QStringLiteral("<absent>"));
    }

    MainWindow& start()
    {
        window.reset();
        services = std::make_unique<Services>(env.services(recordingStore));
        services->startFolder = startFolder;
        services->desktopLanguages = desktopLanguages;
        services->userDataFolder = env.path(QStringLiteral("user-data"));
        // A preview's folder too stays inside the test's own.
        services->previewFolderBase = env.path(QStringLiteral("temp"));
        window = std::make_unique<MainWindow>(*services);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    template <typename Widget = QWidget>
    Widget* control(const char* name) const
    {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* menuItem(const char* name) const { return control<QAction>(name); }
    // Makes the window the active one, so that focus is where a user's
    // keys would go.
    void activate() const
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    bool hasFocus(const char* name) const { return QApplication::focusWidget() == control<QWidget>(name); }
    void click(const char* name) const { clickButton(control<QAbstractButton>(name)); }
    void typeInto(const char* name, const QString& text) const
    {
        auto* box = control<QLineEdit>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    QString text(const char* name) const
    {
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        if (auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return box->text();
        return control<QAbstractButton>(name)->text();
    }
    int page() const { return control<TabControl>("SSTab1")->currentIndex(); }
    // Drags `urls` onto the window and drops them; true when it took the drag.
    bool drop(const QList<QUrl>& urls);
    QString path(const QString& relative) const { return env.path(relative); }
    QString sep() const { return QDir::separator(); }

    TestEnvironment env;
    RecordingStore recordingStore;
    QString toolFolder;
    QString startFolder;  // Services::startFolder for the next start()
    QStringList desktopLanguages;  // Services::desktopLanguages for the next start()
    std::unique_ptr<Services> services;
    std::unique_ptr<MainWindow> window;
};

}  // namespace tintwell::test
