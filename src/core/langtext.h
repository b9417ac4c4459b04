#pragma once

#include <QString>

#include <array>

namespace tintwell {

// The language text table: entries 1 to 70, all empty until a language file
// has been read. Entries 1 to 65 are captions, 66 to 69 messages.
class LangText {
public:
    static constexpr int Count = 70;

    // Out-of-range entries read as empty and are never written, so a caller
    // with a bad index cannot corrupt the table.
    QString entry(int k) const { return valid(k) ? entries_[k - 1] : QString(); }
    void setEntry(int k, const QString& text)
    {
        if (valid(k))
            entries_[k - 1] = text;
    }

    friend bool operator==(const LangText&, const LangText&) = default;

private:
    static constexpr bool valid(int k) { return k >= 1 && k <= Count; }
    std::array<QString, Count> entries_;
};

// Message entries, named where they are used.
namespace langentry {
inline constexpr int noSingleSource = 66;
inline constexpr int noOutputName = 67;
inline constexpr int fileNotFound = 68;
inline constexpr int launchFailedSecondLine = 69;
}  // namespace langentry

}  // namespace tintwell
