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
    for (const char* option : {"-sizebias", "-mips", "-8", "-colors", "-common", "-dither", "-bump", "-ycc",
                               "-rgb", "-depth", "-mipmaps", "-bins", "-auto", "-predepth", "-palette",
                               "-writepal", "-fast", "-best", "-perfect", "-pinkmask", "-graymask", "-colmask",
                               "-pinkscreen", "-black", "-mask", "-outmask", "-trans"}) {
        // The switch starts a line of the reference, followed by a blank.
        const QRegularExpression entry(QStringLiteral("(^|\\n)\\s*") + QRegularExpression::escape(QString::fromLatin1(option)) +
                                       QStringLiteral("(\\s|$)"));
        EXPECT_TRUE(text.contains(entry)) << option;
    }
}

TEST(HelpText, IsNotTheToolsOwnDocumentation)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral(TINTWELL_DATA_DIR "/Bright183Public.txt")));
}

}  // namespace
