#pragma once
// Everything the program's modules may use of the runtime.
#include "runtime/address.h"
#include "runtime/control_blocks.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/keys.h"
#include "runtime/listbox.h"
#include "runtime/program.h"
#include "runtime/queues.h"
#include "runtime/screens.h"
#include "runtime/text.h"
