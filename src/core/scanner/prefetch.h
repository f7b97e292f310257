// A hint that memory is wanted soon, so that the hash tables of the vocabulary pass can fetch a
// batch of slots before they are read.
#pragma once

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}
