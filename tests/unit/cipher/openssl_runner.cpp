/*
 * Feeds bytes to the openssl command-line tool through files in a fresh temporary folder and
 * returns what it writes, and renders bytes as hex. Tests use both to compare against an
 * independent implementation.
 */
#include "openssl_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qv::test {

std::string runOpenssl(const std::string& arguments, const std::string& input) {
    // mkdtemp overwrites the trailing XXXXXX in place, so the array must be writable and is read
    // back as the folder name.
    char folder[] = "/tmp/qv-openssl-XXXXXX";
    if (!::mkdtemp(folder)) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return {};
    }
    const std::string in = std::string(folder) + "/in", out = std::string(folder) + "/out";
    std::ofstream(in, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    const std::string command = "openssl " + arguments + " < " + in + " > " + out + " 2>" + folder + "/err";
    const int status = std::system(command.c_str());
    std::ifstream file(out, std::ios::binary);
    std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The output is read and the folder removed before the status is checked, so a failed run
    // still cleans up and returns whatever openssl wrote.
    std::system(("rm -rf " + std::string(folder)).c_str());
    if (status != 0) ADD_FAILURE() << "openssl failed: " << command;
    return output;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        // High nibble first: byte 0xA7 gives "a7".
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace qv::test
