#include "ui/main/folderlists.h"

#include "core/messagesink.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/folderlist.h"

namespace tintwell {

bool showFolderInLists(DriveList* drives, FolderList* folders, const QString& folder)
{
    drives->setDriveOf(folder);
    if (folders->setPath(folder))
        return true;
    drives->setDriveOf(folders->path());
    return false;
}

bool moveFolderListToDrive(FolderList* folders, DriveList* drives, MessageSink& messages)
{
    const QString drive = drives->drive();
    if (folders->setPath(drive))
        return true;
    messages.show(MessageLevel::Error, defaultMessageTitle(),
                  QStringLiteral("The drive %1 cannot be read.").arg(drive));
    drives->setDriveOf(folders->path());
    return false;
}

}  // namespace tintwell
