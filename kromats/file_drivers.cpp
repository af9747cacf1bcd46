/*
 * Sets both driver variables by constant initialisation, before any code runs.
 */
#include "kromats/file_drivers.h"

namespace kromats {

constinit rt::DriverEntry catalog_driver = rt::ZORRTM21;
constinit rt::DriverEntry style_driver = rt::ZORASCII;

}  // namespace kromats
