#include "core/gocommand.h"
#include "core/switchtable.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

QByteArray shipped(const char* name)
{
    QFile file(QStringLiteral(TINTWELL_DATA_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(HelpText, IsPlainTextWithCarriageReturnLineFeedLineEnds)
{
    const QByteArray bytes = shipped("help.txt");
    ASSERT_FALSE(bytes.isEmpty());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare carriage return at byte " << i;
        }
        const auto value = static_cast<unsigned char>(bytes[i]);
        ASSERT_TRUE(value == '\r' || value == '\n' || (value >= 0x20 && value < 0x7F))
            << "byte " << int(value) << " at " << i << " is not plain ASCII";
    }
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(HelpText, DescribesEverySwitchTheDialogCanProduce)
{
    const QString text = QString::fromLatin1(shipped("help.txt"));
    const QStringList switches = tintwell::switchNames();
    ASSERT_FALSE(switches.isEmpty());
    for (const QString& option : switches) {
        // The switch starts a line of the reference, followed by a blank.
        const QRegularExpression entry(QStringLiteral("(^|\\n)\\s*") + QRegularExpression::escape(option) +
                                       QStringLiteral("(\\s|$)"));
        EXPECT_TRUE(text.contains(entry)) << option.toStdString();
    }
}

// The text under a heading line of help.txt, up to the next empty line.
QString paragraphAfter(const QString& heading)
{
    const QStringList lines = QString::fromLatin1(shipped("help.txt")).split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(heading);
    EXPECT_GE(at, 0) << heading.toStdString();
    QString paragraph;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        paragraph += lines[i] + QLatin1Char('\n');
    return paragraph;
}

// The options of the two pages, and what each output type adds to the
// command, as the type tables say.
TEST(HelpText, NamesEveryTypeAndItsSwitch)
{
    const QString filetype = paragraphAfter(QStringLiteral("Filetype"));
    for (const tintwell::InputTypeInfo& type : tintwell::inputTypes())
        EXPECT_TRUE(filetype.contains(QLatin1String(type.caption))) << type.caption;
    const QString output = paragraphAfter(QStringLiteral("Output type:"));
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

TEST(HelpText, IsNotTheToolsOwnDocumentation)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(TINTWELL_DATA_DIR "/Bright183Public.txt")));
}

}  // namespace
