/*
 * Runs file dialogs through a `FilePicker` and turns bar-separated filters into the form Qt's
 * dialogs take. `FileOpenDialog` holds the settings and the last result and passes each opening on
 * to the picker it was given by reference, which must outlive it. `QtFilePicker` answers with Qt's
 * static dialog functions and reports an empty name as a cancel.
 */
#include "ui/common/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tintwell {

FileOpenDialog::FileOpenDialog(FilePicker& picker, const QString& name, QObject* parent)
    : QObject(parent), picker_(picker)
{
    setObjectName(name);
}

// The error text is replaced at each opening, but the file name only on a pick, so after a cancel
// `fileName()` still gives the earlier file. Go by the returned result.
DialogResult FileOpenDialog::open(QWidget* parent)
{
    const FilePickerAnswer answer = picker_.pick(parent, initialDir_, title_, filter_);
    errorDescription_ = answer.errorDescription;
    if (answer.result == DialogResult::Picked)
        fileName_ = answer.fileName;
    return answer.result;
}

QString FileOpenDialog::fileTitle() const
{
    // The platform's own separators: a backslash is part of a name on POSIX.
    return QFileInfo(fileName_).fileName();
}

QList<FileTypeFilter> parseBarFilter(const QString& barSeparatedFilter)
{
    const QStringList parts = barSeparatedFilter.split(QLatin1Char('|'));
    QList<FileTypeFilter> types;
    // Steps over whole pairs: "A|*.a|B" splits into three parts, gives one type and leaves "B"
    // out. An empty filter splits into one empty part and gives no types.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        types.append({parts[i], parts[i + 1]});
    return types;
}

QString qtFileDialogFilter(const QString& barSeparatedFilter)
{
    QStringList filters;
    for (const FileTypeFilter& type : parseBarFilter(barSeparatedFilter)) {
        // "Images|*.bmp;*.png" becomes "Images (*.bmp *.png)", while "Bitmap (*.bmp)|*.bmp" keeps
        // its description unchanged.
        const QString patterns = type.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // QFileDialog takes its patterns from the last parentheses, so the
        // description keeps its own only when they already say the same.
        QString description = type.description;
        if (!description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            description += QStringLiteral(" (") + patterns + QLatin1Char(')');
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

FilePickerAnswer QtFilePicker::pick(QWidget* parent, const QString& initialDir, const QString& title,
                                    const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, title, initialDir, qtFileDialogFilter(filter));
    if (chosen.isEmpty())
        return {DialogResult::Cancelled, {}, {}};
    return {DialogResult::Picked, QDir::toNativeSeparators(chosen), {}};
}

FilePickerAnswer QtFilePicker::pickSave(QWidget* parent, const QString& suggested, const QString& title,
                                        const ReplaceQuestion& mayReplace)
{
    QString start = suggested;
    for (;;) {
        // The question is the program's own, as with the other dialogs.
        const QString chosen =
            QFileDialog::getSaveFileName(parent, title, start, QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return {DialogResult::Cancelled, {}, {}};
        const QString file = QDir::toNativeSeparators(chosen);
        // A name not yet on disk needs no question.
        if (!QFileInfo::exists(chosen))
            return {DialogResult::Picked, file, {}};
        switch (mayReplace(file)) {
        case Answer::Yes:
            return {DialogResult::Picked, file, {}};
        case Answer::No:
            // The next round opens at the refused file, so the user keeps the folder and edits the
            // name from there.
            start = chosen;
            break;
        case Answer::Cancel:
            return {DialogResult::Cancelled, {}, {}};
        }
    }
}

}  // namespace tintwell
