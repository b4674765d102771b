// Runs the openssl command-line tool as an independent reference for MD5 and RC4.
#pragma once

#include <string>

namespace qv::test {

// openssl's output for `openssl <arguments>` given input on stdin; fails the
// calling test (and returns "") when openssl does not run.
std::string runOpenssl(const std::string& arguments, const std::string& input);

std::string toHex(const std::string& bytes);

}  // namespace qv::test
