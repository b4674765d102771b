// Whether the X display of $DISPLAY can be opened (Qt ends the process when
// it cannot, so the importer asks first).
#pragma once

namespace qv::importer {

bool xDisplayOpens();

}  // namespace qv::importer
