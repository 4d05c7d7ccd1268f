// Limits of the calculation's look-ahead passes. Internal to the model library.
#pragma once

namespace model {

// A look-ahead inside a look-ahead goes no deeper than this: a chain of formulas that each name
// a later one must not exhaust the stack. Real estimates nest a handful of levels.
inline constexpr int kMaxLookAheadDepth = 256;

} // namespace model
