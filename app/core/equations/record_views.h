// The second views of the header and variable files (look-ups by name and ID that must not move
// the tables the window shows) hold what the files hold: after an action wrote a file, its view
// is opened again so that its look-ups see what was written.
#pragma once

namespace quillfer {

class TTableStore;

// Opens the view again from its file; it stays closed while the file is missing.
void ReopenView(TTableStore& view);
// Opens the view again on what `source` has just written to the view's file: the posted records
// of the source, shared with it (not read again) until either changes them. The view keeps its
// file name, order and filter. Without an open source, as ReopenView(view).
void ReopenView(TTableStore& view, const TTableStore& source);

}  // namespace quillfer
