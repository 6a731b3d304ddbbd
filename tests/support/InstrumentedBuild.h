// Whether this build runs under AddressSanitizer or ThreadSanitizer, which
// slow the code down and keep freed memory in quarantine.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PIXMETRA_INSTRUMENTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PIXMETRA_INSTRUMENTED 1
#endif
