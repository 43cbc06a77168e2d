// The text typed into a view's open cell editor belongs to the model before any action reads the
// model: the view itself hands it over only when the editor closes or loses the focus, and a
// button that takes no focus (a navigator's) leaves it in the editor.
#pragma once

class QAbstractItemView;

namespace quillfer {

// Puts the text of the view's open cell editor into its model and closes the editor. False when
// the model refused the text: the editor then stays open with it, so that nothing typed is lost.
bool CommitOpenEditor(QAbstractItemView& view);

}  // namespace quillfer
