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
};

// Title of every box that does not say otherwise.
inline QString defaultMessageTitle() { return productName(); }

}  // namespace tintwell
