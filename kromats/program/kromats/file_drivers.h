#pragma once
// The driver entry of each file. A file is always used with its own driver; the
// procedures call it through these variables and hand the same entry on, with the
// file's control block, to OPEN_FILE and to the list box.
#include "runtime/drivers.h"

namespace kromats {

extern rt::DriverEntry catalog_driver;  // COLORS: the indexed-file driver ZORRTM21
extern rt::DriverEntry style_driver;    // the style text file: the text-file driver ZORASCII

}  // namespace kromats
