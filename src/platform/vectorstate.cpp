/*
 * Clears the upper AVX register halves only where the processor reports AVX, checked once at
 * start-up; on other processors the call does nothing.
 */
#include "platform/vectorstate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tarsel::platform {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Only this function is built for AVX, and it is called only after kHasAvx is true, so the
// instruction never runs without AVX.
__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }

const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

}  // namespace

void clearUpperVectorState() {
    if (kHasAvx) zeroUpper();
}
#else
void clearUpperVectorState() {}
#endif

}  // namespace tarsel::platform
