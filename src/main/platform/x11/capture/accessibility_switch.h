// Asks the desktop to switch accessibility on, so that applications started
// from now on publish their text on the accessibility bus (GTK and Qt only
// do so when it is on).
#pragma once

namespace qv::capture {

// Sets org.a11y.Status.IsEnabled = true on the session bus (service
// org.a11y.Bus, object /org/a11y/bus). False when there is no session bus or
// no accessibility bus service; waits at most half a second.
bool enableAccessibilityForNewApplications();

}  // namespace qv::capture
