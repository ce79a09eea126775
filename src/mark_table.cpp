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

// A table of 10^8 bytes on 4 KiB pages takes some 24,000 page faults to fill,
// and where faults are dear (about 10 us each under some hypervisors) they
// cost more than the whole sieve. On 2 MiB pages it takes 48. A table smaller
// than a huge page is left on small pages: one huge page would cost the
// clearing of 2 MiB for a few kilobytes of table.
MarkTable allocateMarkTable(std::size_t entries) {
  if (entries < kHugePageSize) {
    return allocateAligned(entries, std::align_val_t{alignof(std::max_align_t)});
  }
  const std::size_t bytes = (entries + kHugePageSize - 1) & ~(kHugePageSize - 1);
  MarkTable table = allocateAligned(bytes, std::align_val_t{kHugePageSize});
  // Only a hint: with huge pages off or refused the table works as before.
  static_cast<void>(madvise(table.get(), bytes, MADV_HUGEPAGE));
  return table;
}
