// sanitizers.h: whether this test binary is built with AddressSanitizer
// (GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature).
#ifndef VELLO_TESTS_SUPPORT_SANITIZERS_H
#define VELLO_TESTS_SUPPORT_SANITIZERS_H

#if defined(__SANITIZE_ADDRESS__)
const bool UNDER_ASAN = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool UNDER_ASAN = true;
#else
const bool UNDER_ASAN = false;
#endif
#else
const bool UNDER_ASAN = false;
#endif

#endif
