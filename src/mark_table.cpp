#include "mark_table.hpp"

#include <sys/mman.h>

namespace {

MarkTable allocateAligned(std::size_t bytes, std::align_val_t alignment) {
  return {static_cast<unsigned char*>(::operator new[](bytes, alignment)), {alignment}};
}

}  // namespace

void MarkTableDeleter::operator()(unsigned char* table) const noexcept {
  ::operator delete[](table, alignment);
}

// Filling a large table page by page takes one page fault per page, and
// faults can cost more than the whole sieve: on huge pages there are few of
// them, and where the kernel refuses huge pages, asking it to populate the
// table in one call spares the faults. A table smaller than a huge page is
// left on small pages: one huge page would cost the clearing of 2 MiB for a
// few kilobytes of table.
MarkTable allocateMarkTable(std::size_t entries) {
  if (entries < kHugePageSize) {
    return allocateAligned(entries, std::align_val_t{alignof(std::max_align_t)});
  }
  const std::size_t bytes = (entries + kHugePageSize - 1) & ~(kHugePageSize - 1);
  MarkTable table = allocateAligned(bytes, std::align_val_t{kHugePageSize});
  // Both are hints: where the kernel refuses them, the table is the same.
  static_cast<void>(madvise(table.get(), bytes, MADV_HUGEPAGE));
#ifdef MADV_POPULATE_WRITE  // Linux 5.14
  static_cast<void>(madvise(table.get(), entries, MADV_POPULATE_WRITE));
#endif
  return table;
}
