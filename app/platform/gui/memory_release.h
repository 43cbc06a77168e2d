// Gives the memory the program has freed back to the system. Freed memory otherwise stays with
// the program's heap, and a window that held a large table would seem to hold it after closing.
#pragma once

namespace quillfer {

void ReleaseFreedMemory();

// Large blocks that are freed and taken again at once stay with the program's heap instead of
// going back to the system and being mapped (and faulted in) anew each time: the PDF engine
// takes and frees two blocks of 10 MB for every page it writes. Sets the allocator's ceilings,
// which it would reach on its own once a block of 32 MB was freed; ReleaseFreedMemory still
// gives everything freed back.
void KeepLargeBlocksForReuse();

}  // namespace quillfer
