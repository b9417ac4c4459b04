#include "lang/languagefile.h"

#include "core/textfile.h"

#include <QDir>

#include <optional>

namespace tintwell {

namespace {

// Walks the text field by field. A field ends at a comma, at a line end (CR LF,
// LF or a lone CR) or at the end of the text.
class FieldReader {
public:
    explicit FieldReader(QStringView text) : text_(text) {}

    struct Field {
        QString text;
        bool endedByEndOfText = false;
    };

    // The next field, or nothing when the text holds no further field.
    std::optional<Field> next()
    {
        if (atLineStart_)
            skipEmptyLines();
        skipBlanks();
        if (pos_ >= text_.size() && !afterComma_)
            return std::nullopt;

        Field field;
        if (pos_ < text_.size() && text_[pos_] == u'"')
            field.text = readQuoted();
        else
            field.text = readUnquoted();
        field.endedByEndOfText = !consumeSeparator();
        return field;
    }

private:
    static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

    qsizetype lineEndLength(qsizetype at) const
    {
        if (at >= text_.size())
            return 0;
        if (text_[at] == u'\n')
            return 1;
        if (text_[at] == u'\r')
            return (at + 1 < text_.size() && text_[at + 1] == u'\n') ? 2 : 1;
        return 0;
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    // Lines that hold nothing but blanks separate nothing: they are passed
    // over wherever a field would start at the beginning of a line.
    void skipEmptyLines()
    {
        for (;;) {
            qsizetype at = pos_;
            while (at < text_.size() && isBlank(text_[at]))
                ++at;
            const qsizetype length = lineEndLength(at);
            if (length == 0)
                return;
            pos_ = at + length;
        }
    }

    // Up to the closing quote; a line end also closes the field, so a quote
    // that is never closed costs one entry, not the rest of the file. What
    // follows the closing quote up to the separator is skipped.
    QString readQuoted()
    {
        const qsizetype start = ++pos_;
        while (pos_ < text_.size() && text_[pos_] != u'"' && lineEndLength(pos_) == 0)
            ++pos_;
        const QString field = text_.sliced(start, pos_ - start).toString();
        if (pos_ < text_.size() && text_[pos_] == u'"') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != u',' && lineEndLength(pos_) == 0)
                ++pos_;
        }
        return field;
    }

    // Up to the separator, without trailing blanks.
    QString readUnquoted()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != u',' && lineEndLength(pos_) == 0)
            ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(text_[end - 1]))
            --end;
        return text_.sliced(start, end - start).toString();
    }

    // Consumes the comma or line end after a field; false at the end of text.
    bool consumeSeparator()
    {
        afterComma_ = false;
        atLineStart_ = false;
        if (pos_ >= text_.size())
            return false;
        if (text_[pos_] == u',') {
            ++pos_;
            afterComma_ = true;  // a comma always opens one more field, if only an empty one
            return true;
        }
        pos_ += lineEndLength(pos_);
        atLineStart_ = true;
        return true;
    }

    QStringView text_;
    qsizetype pos_ = 0;
    bool atLineStart_ = true;
    bool afterComma_ = false;
};

LanguageReadResult failure(LanguageReadResult::Status status, const QString& description, int recordsRead = 0)
{
    return {status, description, recordsRead};
}

}  // namespace

int parseLanguageText(QStringView text, bool textIsWhole, LangText& table)
{
    FieldReader reader(text);
    int records = 0;
    while (records < table.size()) {
        const std::optional<FieldReader::Field> label = reader.next();
        if (!label)
            break;
        const std::optional<FieldReader::Field> entry = reader.next();
        if (!entry || (entry->endedByEndOfText && !textIsWhole))
            break;
        ++records;
        table.setEntry(records, entry->text);
    }
    return records;
}

LanguageReadResult readLanguageFile(const QString& filePath, LangText& table)
{
    using Status = LanguageReadResult::Status;
    const TextFileRead file = readTextFile(filePath, maxLanguageFileBytes);
    switch (file.status) {
    case TextFileRead::Status::NotFound:
        return failure(Status::NotFound, file.description);
    case TextFileRead::Status::CannotOpen:
        return failure(Status::CannotOpen, file.description);
    case TextFileRead::Status::Read:
    case TextFileRead::Status::ReadFailed:
        break;
    }

    const QString text = decodeText(file.bytes, !file.complete);
    const int records = parseLanguageText(text, file.complete, table);
    if (file.status == TextFileRead::Status::ReadFailed)
        return failure(Status::ReadFailed, file.description, records);
    if (records >= requiredEntries) {
        // The optional entries this file does not have show their built-in
        // texts, not those of a language read before.
        table.clearFrom(records + 1);
        return {Status::Loaded, QString(), records};
    }

    const QString path = QDir::toNativeSeparators(filePath);
    if (file.truncated) {
        return failure(Status::ReadFailed,
                       QStringLiteral("%1 is too large for a language file: its first %2 bytes hold only %3 of "
                                      "the %4 records.")
                           .arg(path)
                           .arg(maxLanguageFileBytes)
                           .arg(records)
                           .arg(requiredEntries),
                       records);
    }
    return failure(Status::EndedEarly,
                   QStringLiteral("%1 ended too early: it holds %2 of the %3 records a language file needs.")
                       .arg(path)
                       .arg(records)
                       .arg(requiredEntries),
                   records);
}

}  // namespace tintwell
