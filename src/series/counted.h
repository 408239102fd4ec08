// Spans over the arrays that older routines still hand on as a pointer and a
// count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tovrin {

// The first n elements at p; a count below 1 gives an empty span.
template <class T>
std::span<T> counted(T* p, int32_t n) {
  return {p, n > 0 ? static_cast<std::size_t>(n) : std::size_t{0}};
}

}  // namespace tovrin
