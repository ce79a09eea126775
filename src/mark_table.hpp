#pragma once

// Where the sieve's one table comes from.

#include <cstddef>
#include <memory>
#include <new>

// The size of a transparent huge page (a page-middle-directory entry) on
// x86-64, and on arm64 kernels with 4 KiB pages. Where the kernel's huge
// pages have another size, the table is aligned to this one all the same,
// which costs nothing, and the advice still applies.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

struct MarkTableDeleter {
  std::align_val_t alignment;  // as the table was allocated with
  void operator()(unsigned char* table) const noexcept;
};

// The owner of an array whose size is known only at run time.
using MarkTable =
    std::unique_ptr<unsigned char[], MarkTableDeleter>;  // NOLINT(modernize-avoid-c-arrays)

// Allocates room for `entries` bytes, uninitialised, in one array allocation.
// A table of at least one huge page is aligned to kHugePageSize, rounded up to
// whole huge pages, and the kernel is advised to back it with huge pages; the
// bytes past `entries` are padding that callers never touch. Throws
// std::bad_alloc when the memory cannot be had. The advice is only a hint:
// where it is refused, the table is the same.
MarkTable allocateMarkTable(std::size_t entries);
