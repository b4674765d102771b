/*
 * Reports whether the X display opens, through x11::DisplayConnection::opens.
 */
#include "importer/x11/display_probe.h"

#include "x11/display_connection.h"

namespace qv::importer {

bool xDisplayOpens() { return x11::DisplayConnection::opens(); }

}  // namespace qv::importer
