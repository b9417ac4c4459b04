#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace tintwell {

class MessageSink;
class ProcessLauncher;

// The private folder a preview's tool writes into: made in `base` (the
// system's temporary folder), readable by the user alone, and locked for as
// long as this program runs, so that a later Tintwell removes what a killed
// one left behind. The tool's folder is a subfolder, so that the lock is
// none of the tool's business. Removed, with all the tool wrote, when the
// object goes.
class PreviewFolder {
public:
    // Null, with the system's words in `error`, when it could not be made.
    static std::unique_ptr<PreviewFolder> make(const QString& base, QString* error = nullptr);
    ~PreviewFolder();
    PreviewFolder(const PreviewFolder&) = delete;
    PreviewFolder& operator=(const PreviewFolder&) = delete;

    // The folder the tool writes into.
    QString path() const { return toolFolder_; }
    // The folder that holds it and the lock.
    QString outerPath() const { return outer_; }
    // Whether `file` lies inside path(), after "." and ".." are resolved.
    bool holds(const QString& file, PathStyle style = nativePathStyle()) const;
    // Removes the folder and everything in it now.
    void remove();

    // The preview folders in `base` of programs that have ended, removed
    // with all they held; a live program's folder (its lock held) is never
    // touched. Reads the folder: call it off the window's thread. Returns
    // how many were removed.
    static int removeLeftovers(const QString& base);

private:
    PreviewFolder() = default;
    QString outer_;
    QString toolFolder_;
    std::unique_ptr<QLockFile> lock_;
};

// The picture a preview of a multiple-file job runs on: the first file of
// `folder`, by name, that starts with `prefix` and ends in `extension` (any
// letter case, as the tool's wildcard takes them); empty when none does.
QString firstMatchingPicture(const QString& folder, const QString& prefix, const QString& extension);

// What the preview of `picture` runs: the job Go! would start on that one
// file with the page's output type and switches, written into `folder`
// under the picture's own name.
struct PreviewJob {
    LauncherState state;
    JobChoices choices;
    QString outputName;
    ToolJob job;
};
PreviewJob buildPreviewJob(const LauncherState& state, const JobChoices& choices, const QString& picture,
                           const QString& folder, PathStyle style = nativePathStyle());

// The file, if any, that the job would write outside `folder`: its output
// or a file a switch names (-writepal).
std::optional<QString> previewWritesOutside(const ToolJob& job, const PreviewFolder& folder,
                                            PathStyle style = nativePathStyle());

// Starts the preview of `picture` into `folder` through the launcher, as
// Go! starts a job, with every refusal of Go! and one more: nothing may be
// written outside the folder. Stores no setting. A refusal or a failed start
// is shown in a box; returns whether the tool was started, and the file it
// is to write.
struct PreviewOutcome {
    bool started = false;
    // The tool was not there and the user chose to set its path now.
    bool toolPathWanted = false;
    JobConcern concern = JobConcern::None;
    QString outputPath;
};
PreviewOutcome startPreview(const LauncherState& state, const JobChoices& choices, const QString& picture,
                            const PreviewFolder& folder, ProcessLauncher& launcher, MessageSink& messages,
                            PathStyle style = nativePathStyle());

}  // namespace tintwell
