#include "ui/help/helpfiles.h"

#include "core/textfile.h"

namespace tintwell {

HelpFileRead readHelpFile(const QString& path, qint64 limit)
{
    // Only plain files are opened (a pipe or a device of that name could
    // block the window or feed it without end); a link that leads nowhere
    // counts as missing.
    const TextFileRead read = readTextFile(path, limit);
    switch (read.status) {
    case TextFileRead::Status::Read:
        return {HelpFileRead::Outcome::Read, decodeText(read.bytes, read.truncated), {}};
    case TextFileRead::Status::NotFound:
        return {HelpFileRead::Outcome::NotFound, {}, read.description};
    case TextFileRead::Status::CannotOpen:
    case TextFileRead::Status::ReadFailed:
        break;
    }
    return {HelpFileRead::Outcome::Unreadable, {}, read.description};
}

}  // namespace tintwell
