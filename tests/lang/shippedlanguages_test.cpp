#include "lang/languagefile.h"

#include "lang/languagelist.h"
#include "lang/languagetargets.h"
#include "lang/loadlanguage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace tintwell::test {
namespace {

const QString dataFolder = QStringLiteral(TINTWELL_DATA_DIR);

TEST(ShippedLanguages, ListNamesTheThreeLanguages)
{
    EXPECT_EQ(listLanguages(dataFolder), (QStringList{"English", "Finnish", "German"}));
    QFile list(dataFolder + QStringLiteral("/languages.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("English\r\nFinnish\r\nGerman\r\n"));
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedLanguage, LoadsWithSeventyRecords)
{
    LangText table;
    const LanguageReadResult result =
        readLanguageFile(languageFilePath(dataFolder, QString::fromLatin1(GetParam())), table);
    EXPECT_EQ(result.status, LanguageReadResult::Status::Loaded) << result.description.toStdString();
    EXPECT_EQ(result.recordsRead, 70);
    for (int k = 1; k <= 69; ++k)
        EXPECT_FALSE(table.entry(k).trimmed().isEmpty()) << "entry " << k;
}

// Every text holding a comma must be quoted, or it would end at the comma
// and shift every later entry. Checked on the raw lines, so a file that
// happens to load with 70 records cannot hide the fault.
TEST_P(ShippedLanguage, RawLinesAreOneQuotedRecordEach)
{
    QFile file(languageFilePath(dataFolder, QString::fromLatin1(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_TRUE(lines.last().isEmpty()) << "the last line has no line end";
    lines.removeLast();
    ASSERT_EQ(lines.size(), 70);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line.toStdString());
        EXPECT_TRUE(line.endsWith(u'\r'));
        const QString record = line.chopped(1);
        const qsizetype labelEnd = record.indexOf(u',');
        ASSERT_GT(labelEnd, 0);
        const QString text = record.mid(labelEnd + 1);
        if (text.contains(u',')) {
            EXPECT_TRUE(text.startsWith(u'"') && text.endsWith(u'"') && text.count(u'"') == 2);
        }
    }
}

// Accelerators: at most one per caption, and never the last character.
TEST_P(ShippedLanguage, AcceleratorsAreSensible)
{
    LangText table;
    readLanguageFile(languageFilePath(dataFolder, QString::fromLatin1(GetParam())), table);
    for (int k = 1; k <= lastCaptionEntry; ++k) {
        const QString text = table.entry(k);
        QString withoutDoubled = text;
        withoutDoubled.remove(QStringLiteral("&&"));
        EXPECT_LE(withoutDoubled.count(u'&'), 1) << "entry " << k << ": " << text.toStdString();
        EXPECT_FALSE(withoutDoubled.endsWith(u'&')) << "entry " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, ShippedLanguage, ::testing::Values("English", "Finnish", "German"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// English gives each control the caption it has before any language is
// applied, once the program's fixed text is added. Window and dialog titles,
// which are made from an entry that also serves a menu item or a button, and
// the magic wand box whose added range is written differently, are not
// compared.
TEST(ShippedLanguages, EnglishGivesTheBuiltInCaptions)
{
    const std::map<std::pair<QString, QString>, QString> builtIn = {
        {{"frmMain", "mnuFile"}, "&File"},
        {{"frmMain", "mnuPath"}, "Set &path for Bright.exe..."},
        {{"frmMain", "mnuExit"}, "Exit"},
        {{"frmMain", "mnuHelp"}, "&Help"},
        {{"frmMain", "mnuHow"}, "How to &use?..."},
        {{"frmMain", "mnuAbout"}, "&About Tintwell..."},
        {{"frmMain", "mnuLangSel"}, "&Languages"},
        {{"frmMain", "cmdSource"}, "Browse..."},
        {{"frmMain", "cmdNext"}, "&Next >"},
        {{"frmMain", "cmdSwitches"}, "Advanced..."},
        {{"frmMain", "cmdPrev"}, "< &Previous"},
        {{"frmMain", "cmdReduce"}, "&Go!"},
        {{"frmMain", "cmdExit"}, "Exit"},
        {{"frmSwitches", "cmdCancel"}, "&Cancel"},
        {{"frmMain", "optFileS"}, "Work with single file"},
        {{"frmMain", "optFileM"}, "Work with multiple files"},
        {{"frmMain", "chkName"}, "Use original name when saving in different location"},
        {{"frmMain", "chkOverw"}, "Overwrite files without warning"},
        {{"frmMain", "SSTab1#0"}, "Input (source)"},
        {{"frmMain", "SSTab1#1"}, "Output (destination)"},
        {{"frmMain", "frameSourceS"}, "Source for single file"},
        {{"frmMain", "frameSourceM"}, "Source for multiple files"},
        {{"frmMain", "lblStart"}, "Input filenames start with (leave empty for all)"},
        {{"frmMain", "lblFType"}, "Filetype"},
        {{"frmMain", "frameDestination"}, "Destination"},
        {{"frmMain", "lblNewName"}, "Name for new (single) file"},
        {{"frmMain", "lblOut"}, "Output type:"},
        {{"frmMain", "lblCapInput"}, "Input:"},
        {{"frmMain", "lblCapOutput"}, "Output path:"},
        {{"frmSwitches", "SSTab1#0"}, "General options"},
        {{"frmSwitches", "SSTab1#1"}, "Masking + transparency"},
        {{"frmSwitches", "SSTab1#2"}, "Color sampling"},
        {{"frmSwitches", "SSTab1#3"}, "Other"},
        {{"frmSwitches", "lblCluster"}, "Clustering palette"},
        {{"frmSwitches", "lblSpecial"}, "Special palette stuff"},
        {{"frmSwitches", "lblPresets"},
         "Presets (not recommended). Note! Using these will make void all the other switch selections!"},
        {{"frmSwitches", "lblSeeHelp"}, "See help for more info about switches"},
        {{"frmSwitches", "chkSizebias"}, "compensate for imagesize, for common palettes"},
        {{"frmSwitches", "chkMips"}, "predict and take into account mipmap colors"},
        {{"frmSwitches", "chk8"}, "allow 8-bit input, convert internally to 24-bit"},
        {{"frmSwitches", "chkColors"}, "target number of colors to quantize to (1-256)"},
        {{"frmSwitches", "chkCommon"}, "create single common palette for all images"},
        {{"frmSwitches", "chkDither"}, "dither strength:  0 = no dither,  100 = max"},
        {{"frmSwitches", "chkBump"}, "output a bumpmap, bias"},
        {{"frmSwitches", "chkMasking"}, "Use masking"},
        {{"frmSwitches", "optPinkmask"}, "forced masking of all pink (255,0,255) colors"},
        {{"frmSwitches", "optGraymask"}, "forced masking of all grey (128,128,128) colors"},
        {{"frmSwitches", "optColmask"}, "forced masking of all (R,G,B) colors"},
        {{"frmSwitches", "optPinkscreen"}, "forced masking of all pink(-ish) colors"},
        {{"frmSwitches", "optBlack"}, "force 'maskcolor' black included as palette color 0"},
        {{"frmSwitches", "chkOutmask"}, "output 24-bit file with a cleaned-up mask"},
        {{"frmSwitches", "optTrans"},
         "remap all near-black colors to black (24bit single bmp-file only). Range 0.0-1.0 (1.0 maps image "
         "completely black)"},
        {{"frmSwitches", "chkYcc"}, "YCbCr color space (default)"},
        {{"frmSwitches", "chkRgb"}, "RGB colors space"},
        {{"frmSwitches", "chkDepth"}, "try sampling color depths R,G,B (range: 5-8)"},
        {{"frmSwitches", "chkMipmaps"}, "Take into account downscaled versions (mipmaps) when creating the palette"},
        {{"frmSwitches", "chkBins"}, "force upper limit to # of distinct input colors"},
        {{"frmSwitches", "chkAuto"}, "automatic palette combining, unique ones:"},
        {{"frmSwitches", "chkPredepth"}, "color depths for pre-sampling palette combining"},
        {{"frmSwitches", "chkError"}, "automatic palette combining, with max allowed error"},
        {{"frmSwitches", "chkPalette"}, "force use of existing palette in bitmap"},
        {{"frmSwitches", "chkWritepal"}, "output the palette in a sample color-ramp picture"},
        {{"frmSwitches", "chkFast"}, "Fast (faster but uses less accurate sampling)"},
        {{"frmSwitches", "chkBest"}, "Best (try more accurate sampling (can be *slow*))"},
        {{"frmSwitches", "chkPerfect"}, "Perfect (force losless RGB (limited-hue pictures only!))"},
    };

    LangText english;
    ASSERT_EQ(readLanguageFile(languageFilePath(dataFolder, QStringLiteral("English")), english).status,
              LanguageReadResult::Status::Loaded);
    std::size_t compared = 0;
    for (const LanguageTarget& target : languageTargets()) {
        QString object = QString::fromLatin1(target.object);
        if (target.kind == LanguageTarget::Kind::PageCaption)
            object += QStringLiteral("#%1").arg(target.page);
        const auto found = builtIn.find({QString::fromLatin1(target.window), object});
        if (found == builtIn.end())
            continue;
        ++compared;
        EXPECT_EQ(QString::fromUtf8(target.prefix) + english.entry(target.entry) + QString::fromUtf8(target.suffix),
                  found->second)
            << target.window << " " << object.toStdString();
    }
    EXPECT_EQ(compared, builtIn.size());  // every row above names a real target
}

}  // namespace
}  // namespace tintwell::test
