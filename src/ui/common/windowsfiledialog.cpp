/*
 * Runs the Windows common dialogs for opening and saving a file, and turns their outcome into a
 * picked path, a cancel or a failure with a message. Both pickers first copy their Qt strings into
 * wide strings, because OPENFILENAMEW holds bare pointers that must stay valid until the dialog
 * returns. A false result is then told apart by CommDlgExtendedError(), which has to be asked
 * before another common dialog runs. Saving repeats until the chosen name is new, the caller's
 * question is answered with Yes or Cancel, or the dialog itself is cancelled or fails.
 */
#include "ui/common/windowsfiledialog.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace tintwell {

// A type "Text" with the pattern "*.txt" becomes Text, NUL, *.txt, NUL, NUL. A filter without
// types gives an empty string, which pick() passes on as no filter at all.
std::wstring windowsDialogFilter(const QString& barSeparatedFilter)
{
    std::wstring text;
    for (const FileTypeFilter& type : parseBarFilter(barSeparatedFilter)) {
        text += type.description.toStdWString();
        text += L'\0';
        text += type.pattern.toStdWString();
        text += L'\0';
    }
    if (!text.empty())
        text += L'\0';
    return text;
}

QString fileDialogErrorText(unsigned long code)
{
    static const struct {
        unsigned long code;
        const char* text;
    } known[] = {
        {CDERR_DIALOGFAILURE, "The file dialog could not be created."},
        {CDERR_INITIALIZATION, "The file dialog could not be set up; the system may be low on memory."},
        {CDERR_MEMALLOCFAILURE, "The file dialog ran out of memory."},
        {CDERR_MEMLOCKFAILURE, "The file dialog ran out of memory."},
        {CDERR_FINDRESFAILURE, "The file dialog is missing one of its system resources."},
        {CDERR_LOADRESFAILURE, "The file dialog could not load one of its system resources."},
        {CDERR_LOADSTRFAILURE, "The file dialog could not load one of its texts."},
        {FNERR_BUFFERTOOSMALL, "The name of the chosen file is too long."},
        {FNERR_INVALIDFILENAME, "The file name is not valid."},
        {FNERR_SUBCLASSFAILURE, "The file dialog ran out of memory."},
    };
    for (const auto& entry : known)
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    // A code outside the table still reaches the user, padded to four hexadecimal digits: 10 shows
    // as 0x000a.
    return QStringLiteral("The file dialog failed (error 0x%1).").arg(code, 4, 16, QLatin1Char('0'));
}

namespace {

// The owner is disabled while the dialog is up, as for any modal box.
// Under another platform plugin (offscreen, in the tests) a window's id
// is no window handle, and the dialog goes without an owner.
HWND ownerOf(QWidget* parent)
{
    // The top-level window becomes the owner, whichever of its widgets was passed; winId() creates
    // its native handle if it has none yet.
    if (parent != nullptr && QGuiApplication::platformName() == QLatin1String("windows"))
        return reinterpret_cast<HWND>(parent->window()->winId());
    return nullptr;
}

}  // namespace

FilePickerAnswer WindowsFilePicker::pickSave(QWidget* parent, const QString& suggested, const QString& title,
                                             const ReplaceQuestion& mayReplace)
{
    const QFileInfo start(suggested);
    std::wstring folder = QDir::toNativeSeparators(start.absolutePath()).toStdWString();
    std::wstring name = start.fileName().toStdWString();
    const std::wstring caption = title.toStdWString();
    // Each round sets the dialog up anew from `folder` and `name`. A No replaces both with the
    // last choice, so the user carries on from there.
    for (;;) {
        // Room for the longest path the system allows; the name box starts
        // with the suggested name.
        std::vector<wchar_t> chosen(32768, L'\0');
        // At most 32767 characters are copied, so the last place keeps its NUL and the dialog
        // finds an end to its starting text.
        std::copy(name.begin(), name.begin() + std::min(name.size(), chosen.size() - 1), chosen.begin());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = ownerOf(parent);
        dialog.lpstrFile = chosen.data();
        dialog.nMaxFile = DWORD(chosen.size());
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
        // The question before a file is replaced is the program's own, in
        // the language in use, as on Linux.
        dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (!GetSaveFileNameW(&dialog)) {
            const DWORD error = CommDlgExtendedError();
            // Zero means that the user closed the dialog; any other code is a real failure.
            if (error == 0)
                return {DialogResult::Cancelled, {}, {}};
            return {DialogResult::Failed, {}, fileDialogErrorText(error)};
        }
        const QString file = QString::fromWCharArray(chosen.data());
        // A name not yet in use needs no question and is returned at once.
        if (!QFileInfo::exists(file))
            return {DialogResult::Picked, file, {}};
        switch (mayReplace(file)) {
        case Answer::Yes:
            return {DialogResult::Picked, file, {}};
        case Answer::No: {
            const QFileInfo again(file);
            folder = QDir::toNativeSeparators(again.absolutePath()).toStdWString();
            name = again.fileName().toStdWString();
            break;
        }
        case Answer::Cancel:
            return {DialogResult::Cancelled, {}, {}};
        }
    }
}

FilePickerAnswer WindowsFilePicker::pick(QWidget* parent, const QString& initialDir, const QString& title,
                                         const QString& filter)
{
    const std::wstring types = windowsDialogFilter(filter);
    const std::wstring folder = QDir::toNativeSeparators(initialDir).toStdWString();
    const std::wstring caption = title.toStdWString();
    // Room for the longest path the system allows.
    std::vector<wchar_t> chosen(32768, L'\0');

    HWND owner = ownerOf(parent);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = types.empty() ? nullptr : types.c_str();
    // Counted from 1, so the first type of the filter starts out selected.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = DWORD(chosen.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    // Without multiple selection the buffer comes back with a single path, and the conversion
    // below relies on that: it stops at the first NUL. The dialog itself refuses a typed name that
    // does not exist, so no check follows here.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

    if (GetOpenFileNameW(&dialog))
        return {DialogResult::Picked, QString::fromWCharArray(chosen.data()), {}};
    const DWORD error = CommDlgExtendedError();
    if (error == 0)
        return {DialogResult::Cancelled, {}, {}};
    return {DialogResult::Failed, {}, fileDialogErrorText(error)};
}

}  // namespace tintwell

#endif
