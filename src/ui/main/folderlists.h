#pragma once

#include <QString>

class QGroupBox;

namespace tintwell {

class DriveList;
class FolderList;
class LangText;
class MessageSink;

// Puts a page's drive and folder lists on `folder`: the drive list on its
// drive, the folder list in it. Where the folder list cannot enter it, the
// drive list goes back to the folder the list still shows. True when the
// folder list is there.
bool showFolderInLists(DriveList* drives, FolderList* folders, const QString& folder);

// The user picked another drive: the folder list moves to its root. A drive
// without a medium, or one that cannot be read, gets an error box, and the
// drive list goes back to the drive the folder list shows.
bool moveFolderListToDrive(FolderList* folders, DriveList* drives, MessageSink& messages, const LangText& texts);

// The access key of `frame` takes the focus to its folder list: the list a
// keyboard user comes to the frame for. Left to itself a frame gives the
// focus to its checked option button, or to the control inside it that had
// it last.
void focusFolderListOnAccessKey(QGroupBox* frame, FolderList* folders);

}  // namespace tintwell
