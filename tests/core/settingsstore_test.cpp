#include "core/settingsstore.h"

#include "settingswritecheck.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <gtest/gtest.h>

namespace tintwell {
namespace {

class QSettingsStoreTest : public ::testing::Test {
protected:
    QString iniFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir dir;
};

// Values that a store has to escape or quote (the INI format) or that look
// like its own markers; each must come back as it was written.
QStringList awkwardTexts()
{
    return {
        QStringLiteral("C:\\Program Files\\Bright\\"),
        QStringLiteral("/home/me/My Pictures"),
        QStringLiteral("1"),
        QStringLiteral(""),
        QStringLiteral("a,b"),
        QStringLiteral("x;y=z"),
        QStringLiteral("\"quoted\" and 'single'"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("#not a comment"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("two\nlines"),
        QStringLiteral("Bäume ñ \U0001F4F7"),
        QString(100000, QLatin1Char('x')),
    };
}

// Each text read through a store object that never saw the write.
void expectTextsReadBack(SettingsStore& writer, const SettingsStore& reader)
{
    const QStringList texts = awkwardTexts();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_FALSE(writer.write(QStringLiteral("Paths"), QStringLiteral("key%1").arg(i), texts[i]));
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("key%1").arg(i), QStringLiteral("absent")),
                  texts[i])
            << "key" << i;
    }
}

TEST_F(QSettingsStoreTest, WrittenTextReadsBackThroughAFreshStore)
{
    QSettingsStore writer(iniFile());
    expectTextsReadBack(writer, QSettingsStore(iniFile()));
}

TEST_F(QSettingsStoreTest, SectionsAndKeysAreSeparateAddresses)
{
    QSettingsStore store(iniFile());
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("one")));
    ASSERT_FALSE(store.write(QStringLiteral("Lang"), QStringLiteral("savePath"), QStringLiteral("two")));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("three")));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("four")));

    const QSettingsStore reader(iniFile());
    EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("savePath"), {}), QStringLiteral("four"));
    EXPECT_EQ(reader.read(QStringLiteral("Lang"), QStringLiteral("savePath"), {}), QStringLiteral("two"));
    EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), {}), QStringLiteral("three"));
}

// An absent key gives the default; a stored empty text is a value.
void expectAbsentKeysGiveTheDefault(SettingsStore& store)
{
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));

    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QString()));
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("fallback")), QString());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_EQ(store.read(QStringLiteral("Lang"), QStringLiteral("loadPath"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
}

TEST_F(QSettingsStoreTest, AbsentKeyGivesTheDefaultAndAStoredEmptyTextDoesNot)
{
    QSettingsStore store(iniFile());
    expectAbsentKeysGiveTheDefault(store);
}

// A write of the text that is stored leaves the file and its folder exactly
// as they were; any other write, an empty text for an absent key included,
// is on disk when write() returns.
TEST_F(QSettingsStoreTest, OnlyAChangedValueTouchesTheFile)
{
    QSettingsStore store(iniFile());
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/pics/a,b")));
    ASSERT_FALSE(store.write(QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("English")));
    const struct {
        const char* section;
        const char* key;
        QString text;
        bool changes;
    } cases[] = {
        {"Paths", "loadPath", QStringLiteral("/pics/a,b"), false},
        {"Lang", "Language", QStringLiteral("English"), false},
        {"Lang", "Language", QStringLiteral("english"), true},
        {"Paths", "savePath", QString(), true},
        {"Paths", "savePath", QString(), false},
    };
    for (const auto& c : cases) {
        const test::FileSnapshot before = test::FileSnapshot::agedAndTaken(iniFile());
        EXPECT_FALSE(store.write(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.text));
        const test::FileSnapshot after = test::FileSnapshot::taken(iniFile());
        if (c.changes)
            EXPECT_NE(after, before) << c.key << "=" << c.text.toStdString();
        else
            EXPECT_EQ(after, before) << c.key << "=" << c.text.toStdString();
        EXPECT_EQ(QSettingsStore(iniFile()).read(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                                 QStringLiteral("absent")),
                  c.text);
        EXPECT_EQ(store.read(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("absent")),
                  c.text);
    }
}

// Two Tintwells open at once: a value the other one stored since this store
// last read the file is not taken for this store's own, so storing the
// earlier value again still reaches the file.
TEST_F(QSettingsStoreTest, AValueAnotherStoreWroteMeanwhileIsStoredOverAgain)
{
    QSettingsStore first(iniFile());
    ASSERT_FALSE(first.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/pics")));
    ASSERT_EQ(first.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), {}), QStringLiteral("/pics"));

    // The other program's write. Stores within one process share what Qt
    // has read of a file, so the other one writes the file itself.
    QFile other(iniFile());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
    other.write("[Paths]\nloadPath=/other/pictures\n");
    other.close();

    EXPECT_FALSE(first.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/pics")));
    EXPECT_EQ(QSettingsStore(iniFile()).read(QStringLiteral("Paths"), QStringLiteral("loadPath"), {}),
              QStringLiteral("/pics"));
}

// Root may write anywhere chmod allows nothing, so the refused write is a
// file that cannot exist: its parent folder is a regular file.
TEST_F(QSettingsStoreTest, RefusedWriteIsReportedAndALaterGoodWriteIsNot)
{
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file, not a folder");
    }
    QSettingsStore store(blocker + QStringLiteral("/settings.ini"));

    const std::optional<Failure> failure =
        store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->number, 0);
    EXPECT_FALSE(failure->description.isEmpty());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("absent")),
              QStringLiteral("absent"));

    // Once the folder can exist, the same store object writes again: one
    // refusal must not stick to it.
    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(QDir().mkpath(blocker));
    EXPECT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out")));
    EXPECT_EQ(QSettingsStore(blocker + QStringLiteral("/settings.ini"))
                  .read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("absent")),
              QStringLiteral("D:\\Out"));
}

// A settings file as a person or another program left it: a byte that is
// not UTF-8, comments, a value carried over two lines, other sections.
// Storing values changes the bytes of those values only, and every other
// value still reads as it did.
TEST_F(QSettingsStoreTest, AWriteKeepsEveryOtherByteOfTheFile)
{
    const QByteArray original = "; kept by hand\n"
                                "[Paths]\n"
                                "brightPath=caf\xe9/bright.exe\n"
                                "loadPath = \"/pics/a;b\" ; where the pictures are\n"
                                "savePath=/old\\\n"
                                "er\n"
                                "\n"
                                "[Other]\n"
                                "note=\xff\xfe raw\n"
                                "OrigName=7\n";
    const struct {
        const char* name;
        std::vector<StoredValue> values;
        QByteArray expected;
    } cases[] = {
        {"replacesAValueCarriedOverTwoLines",
         {{QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("/new")}},
         QByteArray(original).replace("savePath=/old\\\ner\n", "savePath=/new\n")},
        {"replacesAValueBeforeItsComment",
         {{QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/x y")}},
         QByteArray(original).replace("loadPath = \"/pics/a;b\" ;", "loadPath = /x y ;")},
        {"addsAKeyAtTheEndOfItsSection",
         {{QStringLiteral("Paths"), QStringLiteral("OrigName"), QStringLiteral("1")}},
         QByteArray(original).replace("er\n\n[Other]", "er\nOrigName=1\n\n[Other]")},
        {"addsASection",
         {{QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("Deutsch")}},
         original + "\n[Lang]\nLanguage=Deutsch\n"},
        {"storesSeveralAtOnce",
         {{QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("/new")},
          {QStringLiteral("Paths"), QStringLiteral("OrigName"), QStringLiteral("1")},
          {QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("Deutsch")}},
         QByteArray(original).replace("savePath=/old\\\ner\n", "savePath=/new\nOrigName=1\n") +
             "\n[Lang]\nLanguage=Deutsch\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(iniFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(original);
        }
        QSettingsStore store(iniFile());
        const QString strange = store.read(QStringLiteral("Paths"), QStringLiteral("brightPath"), {});
        const QString other = store.read(QStringLiteral("Other"), QStringLiteral("note"), {});
        EXPECT_FALSE(store.writeAll(c.values));

        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.expected);
        const QSettingsStore reader(iniFile());
        for (const StoredValue& value : c.values)
            EXPECT_EQ(reader.read(value.section, value.key, QStringLiteral("absent")), value.text);
        EXPECT_EQ(reader.read(QStringLiteral("Paths"), QStringLiteral("brightPath"), {}), strange);
        EXPECT_EQ(reader.read(QStringLiteral("Other"), QStringLiteral("note"), {}), other);
        EXPECT_EQ(reader.read(QStringLiteral("Other"), QStringLiteral("OrigName"), {}), QStringLiteral("7"));
    }
}

// Files whose layout once led a write astray: the value was stored where
// QSettings does not look, another value changed, or a line was split. Each
// write gives exactly these bytes, and the general check (the value reads
// back, the other keys read as before, only one value's bytes or a line
// added differ) holds.
TEST_F(QSettingsStoreTest, AWriteFindsTheLineQSettingsReadsAndKeepsTheRest)
{
    const struct {
        const char* name;
        QByteArray file;
        const char* section;
        const char* key;
        QString value;
        QByteArray expected;
    } cases[] = {
        // QSettings takes "[General]" in any letter case for the keys
        // outside any section; a section of that name is "[%General]".
        {"sectionNamedGeneral", "[General]\nx=1\n", "General", "x", QStringLiteral("v"),
         "[General]\nx=1\n\n[%General]\nx=v\n"},
        // Names are compared as QSettings reads them, escapes undone; the
        // last line of the key wins, in whichever spelling.
        {"escapedNames", "[Paths]\nloadPath=/a\n[Pa%74hs]\nload%50ath=/b\n", "Paths", "loadPath",
         QStringLiteral("/new"), "[Paths]\nloadPath=/a\n[Pa%74hs]\nload%50ath=/new\n"},
        // A comment after the section's last line stays on that line.
        {"commentAfterAValue", "[Paths]\nsavePath=/s ; note\n[Lang]\n", "Paths", "loadPath",
         QStringLiteral("/new"), "[Paths]\nsavePath=/s ; note\nloadPath=/new\n[Lang]\n"},
        {"commentAfterTheSectionName", "[Paths] ; mine", "Paths", "loadPath", QStringLiteral("/new"),
         "[Paths] ; mine\nloadPath=/new"},
        // A quote left open at the end would take in the lines added after
        // it; closed, it reads as before.
        {"openQuoteAtTheEndNewSection", "[Paths]\nsavePath=\"/s", "Lang", "Language", QStringLiteral("German"),
         "[Paths]\nsavePath=\"/s\"\n\n[Lang]\nLanguage=German\n"},
        {"openQuoteAtTheEndSameSection", "[Paths]\nsavePath=\"/s", "Paths", "loadPath", QStringLiteral("/new"),
         "[Paths]\nsavePath=\"/s\"\nloadPath=/new"},
        // So would a backslash at the very end, or a backslash and one line
        // break that the next line break would join.
        {"backslashAtTheEnd", "[Paths]\nsavePath=/s\\", "Paths", "loadPath", QStringLiteral("/new"),
         "[Paths]\nsavePath=/s\\\n\nloadPath=/new"},
        {"backslashAndCarriageReturnAtTheEnd", "[Paths]\rsavePath=/s\\\r", "Lang", "Language",
         QStringLiteral("German"), "[Paths]\rsavePath=/s\\\r\r\n[Lang]\nLanguage=German\n"},
        // A form feed or vertical tab is no blank before a section name:
        // QSettings reads that line as a key outside any section.
        {"verticalTabBeforeASection", "\v[Paths]=x\nloadPath=/a\n", "Paths", "loadPath", QStringLiteral("/new"),
         "\v[Paths]=x\nloadPath=/a\n\n[Paths]\nloadPath=/new\n"},
        // QSettings drops a byte order mark at the start of a value's text.
        {"byteOrderMarkInTheValue", "", "Paths", "loadPath", QStringLiteral("\uFEFF/pics"),
         "[Paths]\nloadPath=\\xfeff/pics\n"},
    };
    quint64 counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(iniFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.file);
        }
        const QString section = QString::fromLatin1(c.section), key = QString::fromLatin1(c.key);
        ASSERT_FALSE(QSettingsStore(iniFile()).write(section, key, c.value));
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.expected);

        const std::optional<QString> fault =
            test::checkSettingsWrite({section, key, c.value, c.file}, dir.path(), counter);
        EXPECT_FALSE(fault.has_value()) << fault.value_or(QString()).toStdString();
    }
}

// A section named with the start of another's name and a slash hides the
// other's later keys from QSettings's own lookup; the store still reads and
// writes them.
TEST_F(QSettingsStoreTest, ASectionWithALongerNameHidesNoKey)
{
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Paths]\nloadPath=/old\n[Paths\\a]\ny=1\n");
    }
    QSettingsStore store(iniFile());
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("absent")),
              QStringLiteral("/old"));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("/new")));
    EXPECT_EQ(QSettingsStore(iniFile()).read(QStringLiteral("Paths"), QStringLiteral("loadPath"), QStringLiteral("absent")),
              QStringLiteral("/new"));
    EXPECT_EQ(test::FileSnapshot::taken(iniFile()).bytes, QByteArray("[Paths]\nloadPath=/new\n[Paths\\a]\ny=1\n"));
}

// The settings write fuzz target's corpus, the inputs that once found a
// fault among them, through the same check.
TEST_F(QSettingsStoreTest, SettingsWriteCorpusReplays)
{
    const QDir corpus(QStringLiteral(TINTWELL_SETTINGS_WRITE_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    quint64 counter = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile input(corpus.filePath(name));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const test::SettingsWriteCase c = test::decodeSettingsWriteCase(input.readAll(), dir.path(), counter);
        const std::optional<QString> fault = test::checkSettingsWrite(c, dir.path(), counter);
        EXPECT_FALSE(fault.has_value()) << fault.value_or(QString()).toStdString();
    }
}

// Values of one length stored one after another, faster than the clock
// moves: each is what a fresh store reads next, though Qt takes a file of
// the same size and time for one it has read already.
TEST_F(QSettingsStoreTest, QuickWritesOfOneLengthAreEachReadBack)
{
    QSettingsStore store(iniFile());
    for (int round = 0; round < 20; ++round) {
        const QString text = QString::number(round % 2);
        ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("Overwrite"), text));
        EXPECT_EQ(QSettingsStore(iniFile()).read(QStringLiteral("Paths"), QStringLiteral("Overwrite"), {}), text)
            << "round " << round;
        EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("Overwrite"), {}), text) << "round " << round;
    }
}

// A settings file far bigger than any of Tintwell's is not read (that froze
// the window for seconds) and never written over: the values are the
// defaults, and the store says which file it left alone.
TEST_F(QSettingsStoreTest, AHugeFileIsNeitherReadNorWritten)
{
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Paths]\nsavePath=/kept\n");
        file.write(QByteArray(QSettingsStore::largestFile, ';'));
    }
    const test::FileSnapshot before = test::FileSnapshot::agedAndTaken(iniFile());
    QSettingsStore store(iniFile());
    const std::optional<Failure> unread = store.unread();
    ASSERT_TRUE(unread.has_value());
    EXPECT_EQ(unread->where, QDir::toNativeSeparators(iniFile()));
    EXPECT_EQ(store.read(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("default")),
              QStringLiteral("default"));
    EXPECT_TRUE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("/new")).has_value());
    EXPECT_EQ(test::FileSnapshot::taken(iniFile()), before);

    // One byte less is a file that may be read.
    QFile::resize(iniFile(), QFileInfo(iniFile()).size() - 24);
    EXPECT_FALSE(QSettingsStore(iniFile()).unread().has_value());
}

#ifdef Q_OS_UNIX

// A value that cannot be kept says why, in words the user can act on, and
// names the file it was meant for.
TEST_F(QSettingsStoreTest, AFailedWriteNamesTheFileAndTheRealReason)
{
    struct Case {
        const char* name;
        std::function<void(const QString& file)> arrange;
        Failure::Cause cause;
        const char* words;
    };
    const Case cases[] = {
        {"folderInsteadOfTheFile", [](const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); },
         Failure::Cause::NotAFile, "it is a folder, not a file"},
        {"readOnlyFolder",
         [](const QString& file) {
             ASSERT_TRUE(QFile::setPermissions(QFileInfo(file).absolutePath(),
                                               QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         Failure::Cause::NoPermission, "there is no permission to write there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Tintwell.conf"));
        c.arrange(file);
        std::optional<Failure> failure;
        {
            // Root writes anywhere unless the thread gives up its rights.
            test::PermissionsEnforced permissions;
            failure = QSettingsStore(file).write(QStringLiteral("Lang"), QStringLiteral("Language"),
                                                 QStringLiteral("German"));
        }
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause, c.cause);
        EXPECT_EQ(failure->description, QString::fromLatin1(c.words));
        EXPECT_EQ(failure->where, file);
    }
}

// A full disk is told as a full disk, not as a refusal. Needs a small file
// system of its own, which only root can mount.
TEST_F(QSettingsStoreTest, AFullDiskIsToldAsSuch)
{
    QTemporaryDir mountPoint;
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=64k"), QStringLiteral("tmpfs"),
                                                    mountPoint.path()}) != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString file = mountPoint.filePath(QStringLiteral("Tintwell.conf"));
    {
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const std::optional<Failure> failure =
        QSettingsStore(file).write(QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("German"));
    QProcess::execute(QStringLiteral("umount"), {mountPoint.path()});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->cause, Failure::Cause::DiskFull);
    EXPECT_EQ(failure->description, QStringLiteral("the disk is full"));
}

#endif

// A lock file that another program holds makes the write give up after a
// moment and say so, instead of waiting for as long as the lock is held.
TEST_F(QSettingsStoreTest, ALockHeldByAnotherProgramIsGivenUpOnAndNamed)
{
    const QString file = dir.filePath(QStringLiteral("Tintwell.conf"));
    ASSERT_FALSE(QSettingsStore(file).write(QStringLiteral("Lang"), QStringLiteral("Language"),
                                            QStringLiteral("English")));
    test::HeldLock lock(file + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.held());

    std::optional<Failure> failure;
    {
        // Without the bound the write waits until the lock is 30 s old.
        test::Watchdog watchdog(15, "a settings write with its lock held");
        failure = QSettingsStore(file).write(QStringLiteral("Lang"), QStringLiteral("Language"),
                                             QStringLiteral("German"));
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->cause, Failure::Cause::LockHeld);
    EXPECT_EQ(failure->description, QStringLiteral("another program holds its lock file Tintwell.conf.lock"));
    EXPECT_EQ(QSettingsStore(file).read(QStringLiteral("Lang"), QStringLiteral("Language"), {}),
              QStringLiteral("English"));
}

#ifdef Q_OS_WIN

// The user's store on Windows is the registry. These tests work in a key of
// their own under HKEY_CURRENT_USER\Software, removed after each test.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(keyExists()) << "a key left behind: " << qPrintable(organization); }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, organizationKey().c_str());
        EXPECT_FALSE(keyExists());
    }

    std::wstring organizationKey() const { return (QStringLiteral("Software\\") + organization).toStdWString(); }
    bool keyExists() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, organizationKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // The value as the registry holds it, read without Qt.
    std::optional<QString> registryText(const QString& section, const QString& name) const
    {
        const std::wstring key = organizationKey() + L"\\Tintwell\\" + section.toStdWString();
        DWORD bytes = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.toStdWString().c_str(), RRF_RT_REG_SZ, nullptr,
                         nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        std::wstring text(bytes / sizeof(wchar_t), L'\0');
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.toStdWString().c_str(), RRF_RT_REG_SZ, nullptr,
                         text.data(), &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        text.resize(bytes / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return QString::fromStdWString(text);
    }

    // When the section's key was last written, as the registry records it.
    std::optional<FILETIME> lastWritten(const QString& section) const
    {
        const std::wstring path = organizationKey() + L"\\Tintwell\\" + section.toStdWString();
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        FILETIME time{};
        const LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, &time);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        return time;
    }

    QString organization = QStringLiteral("Tintwell test %1").arg(QCoreApplication::applicationPid());
};

TEST_F(RegistryStoreTest, WritesGoToTheUsersRegistryAsText)
{
    QSettingsStore store(organization, QStringLiteral("Tintwell"));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("bPath"), QStringLiteral("C:\\Program Files\\Bright\\")));
    ASSERT_FALSE(store.write(QStringLiteral("Lang"), QStringLiteral("Language"), QStringLiteral("Deutsch")));

    EXPECT_EQ(registryText(QStringLiteral("Paths"), QStringLiteral("bPath")),
              QStringLiteral("C:\\Program Files\\Bright\\"));
    EXPECT_EQ(registryText(QStringLiteral("Lang"), QStringLiteral("Language")), QStringLiteral("Deutsch"));
    EXPECT_EQ(registryText(QStringLiteral("Paths"), QStringLiteral("Language")), std::nullopt);
}

TEST_F(RegistryStoreTest, WrittenTextReadsBackThroughAFreshStore)
{
    QSettingsStore writer(organization, QStringLiteral("Tintwell"));
    expectTextsReadBack(writer, QSettingsStore(organization, QStringLiteral("Tintwell")));
}

TEST_F(RegistryStoreTest, AbsentKeyGivesTheDefaultAndAStoredEmptyTextDoesNot)
{
    QSettingsStore store(organization, QStringLiteral("Tintwell"));
    expectAbsentKeysGiveTheDefault(store);
}

// Writing the text that is stored leaves the key untouched; another text
// is written.
TEST_F(RegistryStoreTest, OnlyAChangedValueTouchesTheKey)
{
    QSettingsStore store(organization, QStringLiteral("Tintwell"));
    ASSERT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out")));
    const auto sameTime = [](const std::optional<FILETIME>& a, const std::optional<FILETIME>& b) {
        return a && b && CompareFileTime(&*a, &*b) == 0;
    };
    const std::optional<FILETIME> first = lastWritten(QStringLiteral("Paths"));
    ASSERT_TRUE(first.has_value());
    // The registry's clock moves in steps; wait until a write would show.
    Sleep(50);

    EXPECT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Out")));
    EXPECT_TRUE(sameTime(lastWritten(QStringLiteral("Paths")), first));

    EXPECT_FALSE(store.write(QStringLiteral("Paths"), QStringLiteral("savePath"), QStringLiteral("D:\\Other")));
    EXPECT_FALSE(sameTime(lastWritten(QStringLiteral("Paths")), first));
    EXPECT_EQ(registryText(QStringLiteral("Paths"), QStringLiteral("savePath")), QStringLiteral("D:\\Other"));
}

#endif

}  // namespace
}  // namespace tintwell
