// Resource and command ids of the shell.
#pragma once

// The placeholder view's empty form.
constexpr unsigned IDD_LOMB_FORM = 100;
