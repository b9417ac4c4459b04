#pragma once

#include <QString>

namespace tintwell {

// Who the program is. The settings store is addressed by both names (on
// Windows the registry key Software\<organisation>\<product>), so changing
// either moves every user's stored settings.
inline constexpr char productNameText[] = "Tintwell";
inline constexpr char organisationNameText[] = "Tintwell";

inline QString productName() { return QString::fromLatin1(productNameText); }
inline QString organisationName() { return QString::fromLatin1(organisationNameText); }

// At most this many languages are offered in the Languages menu.
inline constexpr int maxLanguages = 10;

}  // namespace tintwell
