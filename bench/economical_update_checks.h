#pragma once
// Known answers of the economical update, checked before every run: a figure's minimum
// that grew (a needless move or SGR) would make its target easier without notice.
#include <ostream>

namespace bench {

// False, with each case that went wrong on `errors`, when an answer has changed.
bool economical_update_holds(std::ostream& errors);

}  // namespace bench
