// Placeholder: replaced by the record form.
#include "kromats/procedures.h"

extern "C" void ADD_STYLE() {}
