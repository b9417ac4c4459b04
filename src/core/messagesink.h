#pragma once

#include "core/product.h"

#include <QString>

namespace tintwell {

enum class MessageLevel { Warning, Error };

// Where the program's modal message boxes go. The window layer shows a real
// box; tests record what would have been shown.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(MessageLevel level, const QString& title, const QString& text) = 0;
};

// Title of every box that does not say otherwise.
inline QString defaultMessageTitle() { return productName(); }

}  // namespace tintwell
