// Edits whose text goes into a record field of limited size. Typing or pasting that would make
// the text longer than the field keeps is refused whole, never cut (so no character is split),
// and the user is told why at once.
#pragma once

#include <QString>

class QLineEdit;

namespace quillfer {

// Limits the edit to `size` characters; `caption` names the field in the message.
void LimitTypedText(QLineEdit* edit, int size, const QString& caption);

}  // namespace quillfer
