// Which sanitizers this build runs under, for the few tests whose measurements they distort.
#pragma once

namespace ravelstash {

// AddressSanitizer keeps freed blocks in a quarantine of up to 256 MiB, so a process's peak
// memory says nothing about what the code itself held.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace ravelstash
