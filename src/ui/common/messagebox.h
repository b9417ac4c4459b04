#pragma once

#include "core/messagesink.h"

namespace tintwell {

// Real modal message boxes: OK button, warning or critical icon, and always
// plain text, so a caption from a language file or a path never turns into
// markup.
class QMessageBoxSink final : public MessageSink {
public:
    void show(MessageLevel level, const QString& title, const QString& text) override;
    // Cancel is the default button, so Enter or Escape changes nothing.
    Answer ask(const QString& title, const QString& text) override;
    bool offer(MessageLevel level, const QString& title, const QString& text, const QString& command) override;
};

// Message texts use a carriage return as their line break; Qt wants "\n".
QString displayLineBreaks(const QString& text);

}  // namespace tintwell
