#pragma once

// A job of the launcher tests on POSIX: the fixture tool, or a stand-in
// script, started by Go! through the real launcher.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/toolrun.h"

#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tintwell {

#ifndef Q_OS_WIN

inline constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
inline constexpr QFile::Permissions notExecutable = QFile::ReadOwner | QFile::WriteOwner;

// A job in the test's program folder: the fixture tool in tools/, pictures
// in "My Pictures", output in "Out Folder".
struct FixtureJob {
    test::TestEnvironment env;
    QString toolFolder = env.installFixtureTool(QStringLiteral("tools"));
    LauncherState state;
    JobChoices choices;

    FixtureJob()
    {
        env.setPictureFoldersJob(state, choices, toolFolder);
        for (int k = 66; k <= 69; ++k)
            state.languageTexts.setEntry(k, QStringLiteral("entry %1").arg(k));
    }

    QString input() const { return env.path(QStringLiteral("My Pictures")) + QLatin1Char('/'); }
    QString output() const { return env.path(QStringLiteral("Out Folder")) + QLatin1Char('/'); }

    // A stand-in tool written as a shell script, set as the tool file.
    QString useScript(const QByteArray& body, QFile::Permissions permissions = executable)
    {
        const QString tool = env.path(QStringLiteral("script tool/bright.exe"));
        env.writeFile(QStringLiteral("script tool/bright.exe"), "#!/bin/sh\n" + body);
        QFile::setPermissions(tool, permissions);
        state.brightPath = tool;
        return tool;
    }

    void go() { startJob(state, choices, env.store(), env.launcher, env.messages, PathStyle::Posix); }

    // Go!, then the one run it started, ended; fails the test when there is
    // none or it does not end in time.
    ToolRun* goAndWait()
    {
        go();
        EXPECT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
        if (env.runs.runs.size() != 1) {
            ADD_FAILURE() << "runs started: " << env.runs.runs.size();
            return nullptr;
        }
        ToolRun* run = env.runs.runs.front().get();
        EXPECT_TRUE(test::CollectingRunSink::waitForEnd(*run)) << "the run never ended";
        return run;
    }
};

#endif

}  // namespace tintwell
