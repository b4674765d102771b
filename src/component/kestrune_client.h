// The main program's side of the cipher component: creates Kestrune's
// clsService by its class id through the component runtime and deciphers
// through the DecryptString slot of its interface.
#pragma once

#include <memory>

#include "component/decipherer.h"

namespace qv {

// A new clsService object (one per loading pass). Raises qv::Error when it
// cannot be created: number 429 and a description naming the class and what
// to do. Its decryptString raises the service's errors with the number and
// description that crossed the component boundary.
std::unique_ptr<Decipherer> createKestruneService();

// Registers libkestrune.so for this user when clsService is not registered or
// its registered library is gone: the copy beside the running program, in
// ../lib/quorvane or ../lib/<multiarch>/quorvane relative to it. Returns
// whether the class is registered to an existing library afterwards.
bool ensureKestruneRegistered();

}  // namespace qv
