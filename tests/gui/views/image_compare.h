// Compares a rendered picture with a reference PNG under tests/data/gui. With the environment
// variable MORVIK_UPDATE_REFERENCES set to 1 the reference is written instead, for review.
// On a mismatch the picture and a map of the differing pixels are saved in the current
// folder (the test's build folder), named after the reference.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace morvik::test {

struct PictureResult {
  bool matches = false;
  QString message;
};

// Pixels inside `textAreas` may differ: text is drawn with whatever fonts the machine has.
// Everything else must be equal, pixel for pixel.
inline PictureResult CompareWithReference(const QImage& picture, const QString& name,
                                          const QList<QRect>& textAreas = {}) {
  const QString path = QStringLiteral(MORVIK_TEST_DATA "/gui/") + name + QStringLiteral(".png");
  const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
  if (qEnvironmentVariableIntValue("MORVIK_UPDATE_REFERENCES") == 1) {
    const bool saved = actual.save(path, "PNG");
    return {saved, saved ? QStringLiteral("reference written: ") + path
                         : QStringLiteral("could not write ") + path};
  }
  const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
  if (reference.isNull()) {
    return {
        false,
        QStringLiteral("no reference picture %1 (MORVIK_UPDATE_REFERENCES=1 writes it)").arg(path)};
  }
  if (reference.size() != actual.size()) {
    actual.save(name + QStringLiteral(".actual.png"));
    return {false, QStringLiteral("size %1x%2, the reference is %3x%4")
                       .arg(actual.width())
                       .arg(actual.height())
                       .arg(reference.width())
                       .arg(reference.height())};
  }
  QImage differences(actual.size(), QImage::Format_RGB32);
  differences.fill(Qt::white);
  int count = 0;
  QPoint first;
  for (int y = 0; y < actual.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < actual.width(); ++x) {
      if (a[x] == r[x]) continue;
      bool inText = false;
      for (const QRect& area : textAreas) inText = inText || area.contains(x, y);
      if (inText) continue;
      if (count == 0) first = QPoint(x, y);
      ++count;
      differences.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  if (count == 0) return {true, {}};
  actual.save(name + QStringLiteral(".actual.png"));
  differences.save(name + QStringLiteral(".diff.png"));
  return {false,
          QStringLiteral("%1 pixels differ from %2, the first at (%3, %4); see %5.actual.png "
                         "and %5.diff.png in %6")
              .arg(count)
              .arg(path)
              .arg(first.x())
              .arg(first.y())
              .arg(name, QDir::currentPath())};
}

}  // namespace morvik::test
