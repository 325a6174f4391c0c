#pragma once
#include <QString>
#include <filesystem>

namespace qv {

// A dialog's own UTF-8 text (u8"...") as a QString.
inline QString u8q(const char8_t* text) { return QString::fromUtf8(text); }

// A host path as the user sees it, and back.
inline QString pathText(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }
inline std::filesystem::path toPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }

} // namespace qv
