// Texts between the store (single-byte ISO 8859-1, CR or CR LF line breaks)
// and Qt's strings, and the names the windows give their controls.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace zomerak {

inline QString FromLatin1(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ToLatin1(const QString& s) {
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// File paths are kept in the store as the file system spells them (the
// local 8-bit encoding, UTF-8 on Linux).
inline QString PathToQt(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string PathFromQt(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A message text whose line breaks are CR LF or CR alone, with every break
// made a single line feed.
inline QString MessageText(std::string_view text) {
  QString s = FromLatin1(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// The object name of control index of a group of like controls, the name
// the tests find it by: IndexedName("Text1", 3) is "Text1(3)".
inline QString IndexedName(std::string_view group, int index) {
  return QStringLiteral("%1(%2)").arg(FromLatin1(group)).arg(index);
}

}  // namespace zomerak
