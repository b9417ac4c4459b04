#pragma once

#include "core/product.h"

#include <QString>

namespace tintwell {

enum class MessageLevel { Warning, Error };

// The answer to a question with Yes, No and Cancel.
enum class Answer { Yes, No, Cancel };

// Where the program's modal message boxes go. The window layer shows a real
// box; tests record what would have been shown.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(MessageLevel level, const QString& title, const QString& text) = 0;
    // A question with Yes, No and Cancel; Cancel when it cannot be asked.
    virtual Answer ask(const QString& title, const QString& text)
    {
        Q_UNUSED(title);
        Q_UNUSED(text);
        return Answer::Cancel;
    }
    // A box that offers one command at once: its Yes button carries
    // `command`, the command's own caption ("Set &path for Bright.exe..."),
    // beside Cancel. True for that button; false for Cancel, or when it
    // cannot be asked.
    virtual bool offer(MessageLevel level, const QString& title, const QString& text, const QString& command)
    {
        Q_UNUSED(level);
        Q_UNUSED(title);
        Q_UNUSED(text);
        Q_UNUSED(command);
        return false;
    }
};

// Title of every box that does not say otherwise.
inline QString defaultMessageTitle() { return productName(); }

}  // namespace tintwell
