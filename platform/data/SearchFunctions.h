// instr(), replace(), trim(), ltrim() and rtrim() for the provider's connections, in place of
// SQLite's own. The built-in ones compare their pattern at every position of the text, so one
// call on two long values runs for minutes, and the query's time limit cannot stop it: it is
// looked at between the steps of a statement, never inside a function. These search a value
// once (instr, replace) or refuse a character set longer than a LIKE pattern may be (the trims);
// otherwise they answer exactly as the built-in functions do.
#pragma once

struct sqlite3;

namespace data {

// Registers the functions on a connection; false when it cannot.
bool RegisterSearchFunctions(sqlite3* db);

} // namespace data
