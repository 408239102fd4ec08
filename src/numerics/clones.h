// A loop compiled twice, for the wider vector unit (AVX2) and for every
// processor, the form chosen at start-up by what the processor has. Both
// forms do the same operations in the same order, so they give the same bits.
#pragma once

// Under ThreadSanitizer the start-up choice would run before the sanitizer is
// ready, so that build keeps the one form for every processor.
#if defined(__SANITIZE_THREAD__)
#define TOVRIN_AVX2_CLONES
#else
#define TOVRIN_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
