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

#include <memory>

#include "component/keystream.h"

namespace qv::component {

// The keystream view of an existing clsService object (its own reference
// through QueryInterface; service keeps the caller's); nullptr when the
// object does not offer the interface.
std::unique_ptr<Keystream> keystreamOf(QvKestruneService* service);

}  // namespace qv::component
