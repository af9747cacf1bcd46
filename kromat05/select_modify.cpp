// Placeholder root: replaced by the catalog list.
#include "kromats/procedures.h"

extern "C" void SELECT_MODIFY() {}
