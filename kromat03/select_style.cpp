// Placeholder: replaced by the element list.
#include "kromats/procedures.h"

extern "C" void SELECT_STYLE() {}
