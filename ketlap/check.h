// The check of a whole data file (ketlap --check): every record that cannot
// be read, every record of another length than its format reads and every
// class-table entry whose class code adds to no total, one line each on
// standard output in the form compilers use, then a summary line. No totals.
#pragma once

namespace ketlap {

// Reads the class table and the data file as the summation does, but goes on
// after a record that cannot be read. Ends the run: exit status 0 when
// nothing failed, 1 when anything did.
[[noreturn]] void runCheck();

}  // namespace ketlap
