#pragma once

// True in a build with AddressSanitizer, whose own allocator and signal
// handling make memory limits and stack overflows behave differently.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
