// Texts between the core forms (bytes, UTF-8 where they are text) and Qt widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

namespace morvik::gui::output_text {

// Names from files and the spooler are bytes: shown as UTF-8, or as Latin-1 where they are
// not valid UTF-8.
inline QString ToQt(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(bytes);
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(bytes);
}

inline std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace morvik::gui::output_text
