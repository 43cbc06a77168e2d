// Gives the memory the program has freed back to the system. Freed memory otherwise stays with
// the program's heap, and a window that held a large table would seem to hold it after closing.
#pragma once

namespace quillfer {

void ReleaseFreedMemory();

}  // namespace quillfer
