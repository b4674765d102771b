// Creating Kestrune's clsService by its class id, shared by the program's
// two views of it (the decipherer and the keystream).
#pragma once

#include "component/kestrune_interface.h"

namespace qv::component {

// A new clsService object's default interface (one reference, the caller's).
// Raises qv::Error 429 with a description naming the class, the reason and
// what to do when it cannot be created.
QvKestruneService* createKestruneObject();

}  // namespace qv::component
