#include "core/gocommand.h"
#include "core/switchtable.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "ui/common/windowtexts.h"
#include "ui/help/helpfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include <vector>

#include <gtest/gtest.h>

namespace {

const QString dataFolder = QStringLiteral(TINTWELL_DATA_DIR);

// One help file: help.txt, the English notes, or a language's own.
struct HelpFile {
    QString language;  // whose captions it names
    QString name;
};

std::vector<HelpFile> helpFiles()
{
    std::vector<HelpFile> files{{QStringLiteral("English"), QStringLiteral("help.txt")}};
    for (const QString& language : tintwell::listLanguages(dataFolder)) {
        const QString name = tintwell::helpFileName(language);
        if (QFile::exists(dataFolder + QLatin1Char('/') + name))
            files.push_back({language, name});
    }
    return files;
}

QByteArray shipped(const QString& name)
{
    QFile file(dataFolder + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

class HelpText : public ::testing::TestWithParam<HelpFile> {
protected:
    QString text() const { return QString::fromUtf8(shipped(GetParam().name)); }
    // A caption of the file's language without its access key mark.
    QString caption(int entry) const
    {
        tintwell::LangText texts;
        EXPECT_TRUE(tintwell::loadLanguage(dataFolder, GetParam().language, texts).apply);
        return tintwell::titleFromCaption(texts.entry(entry));
    }
};

// help.txt is plain ASCII, readable in any code page; a language's notes
// are UTF-8. Both have CR LF line ends, as Windows editors want them.
TEST_P(HelpText, IsPlainTextWithCarriageReturnLineFeedLineEnds)
{
    const QByteArray bytes = shipped(GetParam().name);
    ASSERT_FALSE(bytes.isEmpty());
    const bool ascii = GetParam().name == QLatin1String("help.txt");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare carriage return at byte " << i;
        }
        const auto value = static_cast<unsigned char>(bytes[i]);
        ASSERT_TRUE(value == '\r' || value == '\n' || value >= 0x20) << "control byte " << int(value) << " at " << i;
        if (ascii) {
            ASSERT_LT(value, 0x7F) << "byte " << int(value) << " at " << i << " is not plain ASCII";
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError()) << "not UTF-8";
    EXPECT_FALSE(decoded.startsWith(QChar(0xFEFF))) << "a byte order mark would show in the window";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_P(HelpText, DescribesEverySwitchTheDialogCanProduce)
{
    const QString text = this->text();
    const QStringList switches = tintwell::switchNames();
    ASSERT_FALSE(switches.isEmpty());
    for (const QString& option : switches) {
        // The switch starts a line of the reference, followed by a blank.
        const QRegularExpression entry(QStringLiteral("(^|\\n)\\s*") + QRegularExpression::escape(option) +
                                       QStringLiteral("(\\s|$)"));
        EXPECT_TRUE(text.contains(entry)) << option.toStdString();
    }
}

// The text under a heading line, up to the next empty line.
QString paragraphAfter(const QString& text, const QString& heading)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(heading);
    EXPECT_GE(at, 0) << heading.toStdString();
    QString paragraph;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        paragraph += lines[i] + QLatin1Char('\n');
    return paragraph;
}

// The options of the two pages, under the captions of the file's language,
// and what each output type adds to the command, as the type tables say.
TEST_P(HelpText, NamesEveryTypeAndItsSwitch)
{
    const QString text = this->text();
    const QString filetype = paragraphAfter(text, caption(23));  // lblFType
    for (const tintwell::InputTypeInfo& type : tintwell::inputTypes())
        EXPECT_TRUE(filetype.contains(QLatin1String(type.caption))) << type.caption;
    const QString output = paragraphAfter(text, caption(26));  // lblOut
    for (const tintwell::OutputTypeInfo& type : tintwell::outputTypes()) {
        EXPECT_TRUE(output.contains(QLatin1String(type.caption))) << type.caption;
        const QString toolSwitch = QString::fromLatin1(type.toolSwitch).trimmed();
        if (!toolSwitch.isEmpty()) {
            EXPECT_TRUE(output.contains(QRegularExpression(QRegularExpression::escape(toolSwitch) +
                                                           QStringLiteral("\\b"))))
                << type.toolSwitch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HelpText, ::testing::ValuesIn(helpFiles()),
                         [](const ::testing::TestParamInfo<HelpFile>& info) {
                             return info.param.language.toStdString();
                         });

TEST(HelpFiles, AreNotTheToolsOwnDocumentation)
{
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("/Bright183Public.txt")));
}

}  // namespace
