// The second views of the header and variable files (look-ups by name and ID that must not move
// the tables the window shows) read the files themselves: after an action wrote a file, its view
// is opened again so that its look-ups see what was written.
#pragma once

namespace quillfer {

class TTableStore;

// Opens the view again from its file; it stays closed while the file is missing.
void ReopenView(TTableStore& view);

}  // namespace quillfer
