// The fixed descriptions of the failures Kestrune raises; every one carries
// the number qv::err::ObjectDefined (0x80040000). Callers and users match
// these texts exactly, so they keep their historic wording.
#pragma once

namespace qv::kestrune::errtext {

inline constexpr char16_t kAcquireContext[] =
    u"Error during CryptAcquireContext for a new key container.\r\n"
    u"A container with this name probably already exists.";
inline constexpr char16_t kCreateHash[] = u"Could not create a Hash Object (CryptCreateHash API)";
inline constexpr char16_t kHashData[] = u"Could not calculate a Hash Value (CryptHashData API)";
inline constexpr char16_t kDeriveKey[] = u"Could not create a session key (CryptDeriveKey API)";
inline constexpr char16_t kEncrypt[] = u"Error during CryptEncrypt.";
inline constexpr char16_t kDecrypt[] = u"Error during CryptDecrypt.";
inline constexpr char16_t kSourceMissing[] = u"Error in Skipjack EncryptFile procedure (Source file does not exist).";

}  // namespace qv::kestrune::errtext
