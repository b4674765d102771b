// Reads the PRIMARY selection (the text last selected in any application)
// through a window of the capture's own.
#pragma once

#include <X11/Xlib.h>

#include "main/platform/x11/capture/text_sources.h"

namespace qv::capture {

class XPrimarySelection : public SelectionReader {
public:
    explicit XPrimarySelection(Display* display);
    ~XPrimarySelection() override;
    XPrimarySelection(const XPrimarySelection&) = delete;
    XPrimarySelection& operator=(const XPrimarySelection&) = delete;

    // True when the selection's owner belongs to the application of that
    // top-level window: the owner lies inside it, or shares its client leader
    // or process (toolkits often own selections through a hidden window).
    bool ownedBy(WindowId window) override;
    // As UTF8_STRING, else as STRING (Latin-1). Selections too large to be
    // sent in one piece (INCR) are not read.
    std::optional<std::u16string> read(Deadline deadline) override;

private:
    std::optional<std::u16string> convert(Atom target, Deadline deadline);

    Display* display_;
    Window window_ = 0;
    Atom property_;
};

}  // namespace qv::capture
