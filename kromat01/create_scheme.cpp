// Placeholder: replaced by the colour picker.
#include "kromats/procedures.h"

extern "C" std::int16_t CREATE_SCHEME(std::int16_t attribute) { return attribute; }
