// The core's texts looked up in the translation, whole or by their pattern.
#include "app/core_text.h"

#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <iterator>

namespace morvik::gui {

namespace {

// Turns a text from the core, given as raw bytes, into the operator's language. The bytes are
// decoded and looked up whole first; if that yields nothing new, the text is matched against a
// list of patterns with numbered places, and the parts captured from it are set into the
// translated pattern. The pattern expressions are built once, on first use, and shared by later
// calls. When no step finds a translation, the decoded text comes back unchanged. This context has
// to equal the literal in the marked texts, or the lookups would miss their entries.
constexpr char kContext[] = "morvik::gui::CoreText";

// What the core says to the operator, as it says it: %1, %2 stand where it puts a number or a
// name. A pattern that is the start of a longer one comes after it.
const char* const kPatterns[] = {
    // Loading, saving and closing.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Loading file %1 (Press ESC key to cancel)"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Writing -  %1"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Save changes to %1?"),
    // Field validation of the dialogs.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please input a value in the range %1 to %2."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please input a value in the range %1 to %2"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please enter an integer between %1 and %2."),
    // Edit Media Size.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "Media Name %1 has been reserved, and cannot be used."),
    // The media list and the condition settings. A media that exists already is asked about
    // before the plain "already exists." is tried.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "%1 already exists. To overwrite, click 'Yes'. To change the name, click "
                      "'No'. To quit the 'Add Media to List' operation, click 'Cancel'."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "%1 already exists. \nOverwrite"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Could not save %1."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Could not delete %1."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Could not add %1 to the list"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "%1 cannot be used as a Media Name"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please limit the name to %1 characters"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please enter no more than %1 characters."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "%1 already exists."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "User-specified Sizes %1"),
    // The step sizes in inches.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "%1 points/inch"),
    // The output job's pause prompts.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "Outputting page %1 of repeat copy %2. \nTo stop output, select Stop. To "
                      "continue output, select Continue. \nFor continuous output without "
                      "displaying this message again, select Continuous."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "Outputting page %1. \nTo stop output, select Stop. To continue output, "
                      "select Continue.\n For continuous output without displaying this message "
                      "again, select Continuous."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "Outputting repeat copy %1. \nTo stop output, select Stop. To continue "
                      "output, select Continue. \nFor continuous output without displaying this "
                      "message again, select Continuous."),
    // Objects the sort left out, for one reason.
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "1 object could not be cut because its coordinates exceed the plotter's "
                      "range."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "%1 objects could not be cut because their coordinates exceed the "
                      "plotter's range."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "1 object could not be cut because it is shorter than one plotter step."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "%1 objects could not be cut because they are shorter than one plotter "
                      "step."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "1 object could not be cut because its geometry could not be sorted."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText",
                      "%1 objects could not be cut because their geometry could not be sorted."),
};

// Texts that carry nothing of their own: looked up whole.
[[maybe_unused]] const char* const kWholeTexts[] = {
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "That value is invalid."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Please enter an integer."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Media not found."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Exceeds valid area."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Data exceeds valid area. Continue?"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "A Media Name has not been specified."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "\",\" cannot be used as a Media Name."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Use Data-specified Size"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Media Size"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Object Area"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "None"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "inch"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Printer initialization failed. \nCannot output."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Printer output failed."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Print to File"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Save As"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Output File Name(*.*)"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "CUT File (*.CUT)"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "File loading aborted."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "The file cannot be found."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "There is an error in the file contents."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "This file format is not supported."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "No valid data."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "A file cannot be created."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "A file cannot be loaded."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Cannot write to file"),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Insufficient working memory or disk space."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "A setting with the same name already exists."),
    QT_TRANSLATE_NOOP("morvik::gui::CoreText", "Cannot create a folder for the file settings"),
};

// Tries UTF-8 first and falls back to Latin-1, where each byte is a character, so the fallback
// cannot fail. A lone byte E9 is not valid UTF-8 and comes out as "é". The length is passed on
// because a string_view need not end in a null.
QString Decode(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  // Stateless makes a sequence cut off at the end count as an error at once, instead of being kept
  // for a next call that never comes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(bytes);
  // The decoder works lazily: the bytes are converted when its result is assigned to the QString
  // above. Asked any earlier, hasError would have nothing to report.
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(bytes);
}

// One entry of kPatterns made ready for matching. The source stays as it was written because it is
// also the key for the translation. For "Save changes to %1?" the order is {1}; a pattern without
// places has an empty order.
struct Pattern {
  const char* source;
  QRegularExpression match;
  QList<int> order;  // which %N each captured part is
};

// The patterns as expressions: the literal parts escaped, each %N a part of its own.
const QList<Pattern>& Patterns() {
  // Filled by the first call and not changed afterwards. The list keeps the sequence of kPatterns,
  // which matters because CoreText takes the first pattern that matches.
  static const QList<Pattern> patterns = [] {
    QList<Pattern> list;
    // A place is a percent sign and one digit from 1 to 9, so "%10" would be read as %1 followed
    // by a 0.
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    for (const char* source : kPatterns) {
      const QString text = QString::fromUtf8(source);
      QString expression = QStringLiteral("^");
      QList<int> order;
      qsizetype at = 0;
      for (auto it = marker.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Escaping keeps the dots, question marks and parentheses of a message literal; unescaped,
        // "(Press ESC key to cancel)" would become a group and shift the numbers of the captured
        // parts.
        expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        // Needs at least one character and takes as few as the rest of the expression allows.
        // "Please enter an integer between 5 and 20." gives "5" and "20", with the final dot left
        // to the literal part.
        expression += QStringLiteral("(.+?)");
        order << m.captured(1).toInt();
        at = m.capturedEnd();
      }
      // Adds what follows the last place; without a place `at` is still 0 and the whole text is
      // added. The anchors at both ends keep a pattern from matching a mere piece of a longer
      // message.
      expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
      // Lets a captured part span line breaks, which a dot would otherwise refuse.
      list.push_back(Pattern{
          source, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption),
          order});
    }
    return list;
  }();
  return patterns;
}

}  // namespace

// The first matching pattern decides, so the sequence matters: "Please input a value in the range
// 1 to 10." gives "10" from the pattern ending in a dot, while the one without it would capture
// "10." and carry the English dot into the translation.
QString CoreText(std::string_view text) {
  const QString decoded = Decode(text);
  if (decoded.isEmpty()) return decoded;
  // Encoded again from the decoded text because translate reads its source as null-terminated
  // UTF-8. A Latin-1 byte E9 from the core becomes C3 A9 here.
  const QByteArray utf8 = decoded.toUtf8();
  const QString whole = QCoreApplication::translate(kContext, utf8.constData());
  // translate returns its source when it finds no entry, so an equal result counts as not found. A
  // translation that reads the same as the English ends up there too, with the same text shown.
  if (whole != decoded) return whole;
  for (const Pattern& pattern : Patterns()) {
    const QRegularExpressionMatch m = pattern.match.match(decoded);
    if (!m.hasMatch()) continue;
    QString translated = QCoreApplication::translate(kContext, pattern.source);
    // The pattern fits but has no translation. Returning here also keeps a later, looser pattern
    // from claiming the same text.
    if (translated == QString::fromUtf8(pattern.source)) return decoded;
    // The parts go back where their %N stands in the translation, whatever its order.
    QStringList parts(pattern.order.size() + 1);
    // Parts are stored under their %N, so index 0 stays empty; captured(0) is the whole match,
    // hence i + 1. "Writing -  A" gives two entries with "A" at index 1. A pattern must number its
    // places from 1 without gaps, or this would write past the end of the list.
    for (int i = 0; i < pattern.order.size(); ++i) parts[pattern.order[i]] = m.captured(i + 1);
    QString result;
    qsizetype at = 0;
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    // Only the translation is searched for places, never the parts already put in. A media name
    // that itself contains "%1" therefore stays as it is, which chained arg() calls would not
    // ensure.
    for (auto it = marker.globalMatch(translated); it.hasNext();) {
      const QRegularExpressionMatch slot = it.next();
      result += translated.mid(at, slot.capturedStart() - at);
      const int number = slot.captured(1).toInt();
      // A translation may name a place the pattern lacks. With one part the list has size 2, so
      // "%2" fails the test and is left standing as text.
      result += number < parts.size() ? parts[number] : slot.captured(0);
      at = slot.capturedEnd();
    }
    return result + translated.mid(at);
  }
  return decoded;
}

}  // namespace morvik::gui
