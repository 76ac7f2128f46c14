// Standard input, output and error that the program was started without.
#pragma once

namespace octaloop {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no pipe or file the
// program makes later lands on one of them (a pipe on 0 would be read as the keys). Must run
// before the program makes any descriptor. A closed standard input then reads as empty. A closed
// standard output is opened for reading only, so it stays what it was: every write to it fails
// with EBADF, which the program tells as a failed write. A closed standard error takes and drops
// what is written to it.
void occupy_closed_standard_descriptors();

} // namespace octaloop
