#pragma once

#include "core/langtext.h"
#include "core/messagesink.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tintwell {

enum class DialogResult { Picked, Cancelled, Failed };

struct FilePickerAnswer {
    DialogResult result = DialogResult::Cancelled;
    QString fileName;          // full file name with native separators, when picked
    QString errorDescription;  // when failed
};

// What a save dialog asks before it takes a file that is there (full
// name, native separators): Yes takes it, No goes back to the dialog for
// another name, Cancel closes the dialog with nothing chosen.
using ReplaceQuestion = std::function<Answer(const QString& file)>;

// Shows a modal file-open or file-save dialog. The real ones are
// QtFilePicker, ListingFilePicker and WindowsFilePicker; tests script the
// answer.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // The language a dialog of the program's own shows its captions in; the
    // desktop's own dialogs follow the desktop's language and ignore it.
    virtual void applyLanguage(const LangText& texts) { (void)texts; }
    // `filter` is bar-separated: description|pattern|description|pattern...
    virtual FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                                  const QString& filter) = 0;
    // A file to write: the dialog starts in the folder of `suggested` (a
    // full path) with its name in the name box. A file that is there is
    // chosen only after `mayReplace` said Yes.
    virtual FilePickerAnswer pickSave(QWidget* parent, const QString& suggested, const QString& title,
                                      const ReplaceQuestion& mayReplace) = 0;
};

// The file-open dialog as the windows use it: set the initial folder, the
// title and the filter, call open(), read fileName() and fileTitle() after a
// pick. Its
// objectName is the dialog's control name, so language texts can find it.
class FileOpenDialog : public QObject {
    Q_OBJECT
public:
    FileOpenDialog(FilePicker& picker, const QString& name, QObject* parent);

    QString initialDir() const { return initialDir_; }
    void setInitialDir(const QString& folder) { initialDir_ = folder; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // bar-separated: description|pattern|description|pattern...
    QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }

    DialogResult open(QWidget* parent);
    QString fileName() const { return fileName_; }
    QString fileTitle() const;  // the name alone, without its folder
    QString errorDescription() const { return errorDescription_; }

private:
    FilePicker& picker_;
    QString initialDir_;
    QString title_;
    QString filter_;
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
    FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                          const QString& filter) override;
    FilePickerAnswer pickSave(QWidget* parent, const QString& suggested, const QString& title,
                              const ReplaceQuestion& mayReplace) override;
};

}  // namespace tintwell
