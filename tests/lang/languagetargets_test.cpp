/*
 * Walks the rows that tie caption entries to windows and checks both directions: a row must stay
 * within 1 to lastCaptionEntry and name a known window, and no entry in that range may be left
 * without a row.
 */
#include "lang/languagetargets.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

TEST(LanguageTargets, EveryCaptionEntryReachesAWindowAndNoMessageDoes)
{
    const QSet<QString> windows = {"frmMain", "frmSwitches", "frmHelp", "frmAbout"};
    QSet<int> entries;
    for (const LanguageTarget& target : languageTargets()) {
        EXPECT_GE(target.entry, 1);
        EXPECT_LE(target.entry, lastCaptionEntry);
        EXPECT_TRUE(windows.contains(QString::fromLatin1(target.window))) << target.window;
        // An empty object name must go with WindowTitle, and only with it.
        EXPECT_EQ(QString::fromLatin1(target.object).isEmpty(), target.kind == LanguageTarget::Kind::WindowTitle)
            << target.entry;
        entries.insert(target.entry);
    }
    for (int k = 1; k <= lastCaptionEntry; ++k)
        EXPECT_TRUE(entries.contains(k)) << "entry " << k << " has no target";
}

}  // namespace
}  // namespace tintwell::test
