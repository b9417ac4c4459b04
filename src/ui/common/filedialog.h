#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace tintwell {

enum class DialogResult { Picked, Cancelled, Failed };

struct FilePickerAnswer {
    DialogResult result = DialogResult::Cancelled;
    QString fileName;          // full file name with native separators, when picked
    QString errorDescription;  // when failed
};

// Shows a modal file-open dialog. The real ones are QtFilePicker,
// ListingFilePicker and WindowsFilePicker; tests script the answer.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // `filter` is bar-separated: description|pattern|description|pattern...
    virtual FilePickerAnswer pick(QWidget* parent, const QString& initDir, const QString& title,
                                  const QString& filter) = 0;
};

// The file-open dialog as the windows use it: set InitDir, DialogTitle and
// Filter, call ShowOpen, read FileName and FileTitle after a pick. Its
// objectName is the dialog's control name, so language texts can find it.
class FileOpenDialog : public QObject {
    Q_OBJECT
public:
    FileOpenDialog(FilePicker& picker, const QString& name, QObject* parent);

    QString InitDir;
    QString DialogTitle;
    QString Filter;

    DialogResult ShowOpen(QWidget* parent);
    QString FileName() const { return fileName_; }
    QString FileTitle() const;  // the name alone, without its folder
    QString ErrorDescription() const { return errorDescription_; }

private:
    FilePicker& picker_;
    QString fileName_;
    QString errorDescription_;
};

// One file type of a bar-separated filter: "Bitmap (*.bmp)" and "*.bmp".
// The pattern may hold several, separated by ';'.
struct FileTypeFilter {
    QString description;
    QString pattern;
};

// The file types of a bar-separated filter, in order; a description without
// a pattern is dropped.
QList<FileTypeFilter> parseBarFilter(const QString& barSeparatedFilter);

// The bar-separated filter in QFileDialog's form: "Bitmap (*.bmp);;...".
QString qtFileDialogFilter(const QString& barSeparatedFilter);

// Qt's file dialog, which is the platform's own where it has one.
class QtFilePicker final : public FilePicker {
public:
    FilePickerAnswer pick(QWidget* parent, const QString& initDir, const QString& title,
                          const QString& filter) override;
};

}  // namespace tintwell
