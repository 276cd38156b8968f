// The core's texts in the operator's language. The core writes its messages, list entries and
// progress texts in English, with the numbers and names already put in; the desktop looks them
// up in the translation, whole or by the pattern they were made from, and puts the same
// numbers and names into the translated pattern.
#pragma once

#include <QString>
#include <string_view>

namespace morvik::gui {

// The translation of a text from the core, or the text itself (decoded as the core's names
// are: UTF-8, else Latin-1) when the translation has none.
QString CoreText(std::string_view text);

}  // namespace morvik::gui
