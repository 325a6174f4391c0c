#pragma once
// No address past the 64 KiB variable memory reaches the panel: a control whose switched-on
// references name a variable whose bytes do not lie inside the bank is refused, naming it.
#include "compiler/screen/item_compilers.h"

namespace qv::items {

// True when every variable the control uses lies inside the bank (as the project's table
// says); otherwise the compile stops at the control with the first such variable named.
[[nodiscard]] bool checkVariablesInBank(screen::ItemCompileArgs& a);

} // namespace qv::items
