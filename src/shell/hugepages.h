#pragma once

namespace zunel::memory {

// Called first in the window's main (the start again costs about 40 ms, nothing beside the
// window's own start, but it would double the companion's start for every short command). Where the system
// gives huge pages only to programs that ask for them (transparent huge pages set to "madvise"), starts the
// program again with the C library asked to back its large blocks by them. A day-long cycle is tens of
// megabytes of fresh memory, and taking it 4 KiB page by page costs more than reading the file (thousands of
// page faults on the first load). Returns without doing anything when that is already so, when the system
// does not leave it to the program, or when the program cannot be started again.
void preferHugePages(char** argv);

} // namespace zunel::memory
