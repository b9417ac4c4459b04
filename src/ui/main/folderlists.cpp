/*
 * Keeps a page's drive list and folder list in step, and sends the frame's access key to the
 * folder list. The folder list decides: when it refuses a path, the drive list is set again from
 * the path the folder list still reports.
 */
#include "ui/main/folderlists.h"

#include "core/langtext.h"
#include "core/messagesink.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/folderlist.h"

#include <QEvent>
#include <QGroupBox>

namespace tintwell {

bool showFolderInLists(DriveList* drives, FolderList* folders, const QString& folder)
{
    drives->setDriveOf(folder);
    if (folders->setPath(folder))
        return true;
    // With the lists on C:\Work and a `folder` of D:\Gone that is refused, the drive list has
    // already gone to D: and returns to C: here.
    drives->setDriveOf(folders->path());
    return false;
}

bool moveFolderListToDrive(FolderList* folders, DriveList* drives, MessageSink& messages, const LangText& texts)
{
    const QString drive = drives->drive();
    if (folders->setPath(drive))
        return true;
    messages.show(MessageLevel::Error, defaultMessageTitle(),
                  languageText(texts, langentry::fileDialogDriveUnreadable).arg(drive));
    drives->setDriveOf(folders->path());
    return false;
}

namespace {

// A frame's one shortcut is its title's access key.
class FrameAccessKey final : public QObject {
public:
    // The frame, as parent, deletes the filter; `folders` is only borrowed.
    FrameAccessKey(QGroupBox* frame, FolderList* folders) : QObject(frame), folders_(folders) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // With the list disabled or hidden within its window, the frame handles the key itself.
        if (event->type() == QEvent::Shortcut && folders_->isEnabled() && folders_->isVisibleTo(folders_->window())) {
            folders_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FolderList* folders_;
};

}  // namespace

void focusFolderListOnAccessKey(QGroupBox* frame, FolderList* folders)
{
    frame->installEventFilter(new FrameAccessKey(frame, folders));
}

}  // namespace tintwell
