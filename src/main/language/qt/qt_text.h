// Conversions between the program's 16-bit strings and Qt's, where the two meet.
#pragma once

#include <QString>
#include <string>

namespace qv {

inline QString q(const std::u16string& text) { return QString::fromStdU16String(text); }
inline QString q(const char16_t* text) { return QString::fromUtf16(text); }
inline std::u16string u(const QString& text) { return text.toStdU16String(); }

}  // namespace qv
