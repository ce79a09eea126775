#include "mark_table.hpp"

#include <sys/mman.h>
#include <sys/resource.h>

namespace {

MarkTable allocateAligned(std::size_t bytes, std::align_val_t alignment) {
  return {static_cast<unsigned char*>(::operator new[](bytes, alignment)), {alignment}};
}

}  // namespace

void MarkTableDeleter::operator()(unsigned char* table) const noexcept {
  ::operator delete[](table, alignment);
}

namespace {

long minorFaultsSoFar() {
  rusage usage{};
  static_cast<void>(getrusage(RUSAGE_SELF, &usage));
  return usage.ru_minflt;
}

}  // namespace

// Filling a large table page by page takes one page fault per page, and
// faults can cost more than the whole sieve: on huge pages there are few of
// them. A table smaller than a huge page is left on small pages: one huge
// page would cost the clearing of 2 MiB for a few kilobytes of table.
MarkTable allocateMarkTable(std::size_t entries) {
  if (entries < kHugePageSize) {
    return allocateAligned(entries, std::align_val_t{alignof(std::max_align_t)});
  }
  const std::size_t bytes = (entries + kHugePageSize - 1) & ~(kHugePageSize - 1);
  MarkTable table = allocateAligned(bytes, std::align_val_t{kHugePageSize});
  // All hints: where the kernel refuses them, the table is the same.
  static_cast<void>(madvise(table.get(), bytes, MADV_HUGEPAGE));
#ifdef MADV_POPULATE_WRITE  // Linux 5.14
  // Where huge pages are refused, populating the table in one call spares a
  // fault for each small page. On huge pages it spares little and costs a
  // little: the fill then finds none of the table in the cache. So the
  // first huge page tells which it is, by the faults it took.
  const long faultsBefore = minorFaultsSoFar();
  if (madvise(table.get(), kHugePageSize, MADV_POPULATE_WRITE) == 0 &&
      minorFaultsSoFar() - faultsBefore > 1) {
    static_cast<void>(
        madvise(table.get() + kHugePageSize, entries - kHugePageSize, MADV_POPULATE_WRITE));
  }
#endif
  return table;
}
