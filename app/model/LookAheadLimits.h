// Limits of the fee items' look-ahead (a fee formula that names items further down its table).
// Internal to the model library.
#pragma once

namespace model {

// A look-ahead inside a look-ahead goes no deeper than this: a chain of fee formulas that each
// name a later one must not exhaust the stack. Fee tables hold tens of items.
inline constexpr int kMaxLookAheadDepth = 256;

} // namespace model
