// The tray icon pictures, drawn in code: an open book, in colour while
// capture is on and grey while it is off.
#pragma once

#include <QIcon>

namespace qv {

QIcon trayIcon(bool captureEnabled);

}  // namespace qv
