// Library entries in one block mapped from the system, linked by number.
#include "datafiles/datafiles.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// Rounds up to whole pages. Later calls pass the capacity instead of the count first asked for and
// must get the same length: with 4096-byte pages and 500-byte entries, 64 nodes give 32768 bytes,
// and so do the 65 that fit.
std::size_t blockBytes(std::size_t nodes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (nodes * sizeof(LibraryEntry) + page - 1) / page * page;
}

constexpr std::size_t largePage = std::size_t{2} << 20;

// Large pages make the block cheap to fill and to give back; where the
// system has none the block works all the same.
void preferLargePages(void* block, std::size_t bytes) {
    if (bytes >= largePage) ::madvise(block, bytes, MADV_HUGEPAGE);
}

// A new block on a large page's boundary, so that all of it can be made of
// large pages.
void* mapBlock(std::size_t bytes) {
    if (bytes < largePage)
        return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // One large page too many is mapped and the surplus cut off at both ends. For 4 MiB landing at
    // 5 MiB the mapping ends at 11, the aligned start is 6, and 1 MiB goes from the front and 1
    // MiB from 10 on.
    void* area =
        ::mmap(nullptr, bytes + largePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return area;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + largePage - 1) / largePage * largePage;
    if (aligned != start) ::munmap(area, aligned - start);
    const std::size_t tail = start + largePage - aligned;
    if (tail != 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

// Erased nodes are reused first, the latest one first, and only then is a node beyond the used
// ones taken. Growing may move the block, so references into it must be taken after this call. The
// links are left for linkNewEntry to set.
std::uint32_t takeNode(LibraryEntries& entries) {
    if (entries.spare != noEntry) {
        const std::uint32_t node = entries.spare;
        entries.spare = entries.nodes[node].next;
        return node;
    }
    if (entries.used == entries.capacity) {
        // Address room costs nothing until it is written: grow by half again.
        reserveEntries(entries, std::max<std::size_t>(entries.capacity + entries.capacity / 2, 64));
    }
    return entries.used++;
}

}  // namespace

// The source is left as an empty list; its null block keeps its destructor from unmapping what now
// belongs here.
LibraryEntries::LibraryEntries(LibraryEntries&& other) noexcept
    : nodes(std::exchange(other.nodes, nullptr)),
      capacity(std::exchange(other.capacity, 0)),
      used(std::exchange(other.used, 0)),
      first(std::exchange(other.first, noEntry)),
      last(std::exchange(other.last, noEntry)),
      spare(std::exchange(other.spare, noEntry)),
      count(std::exchange(other.count, 0)) {}

LibraryEntries& LibraryEntries::operator=(LibraryEntries&& other) noexcept {
    if (this != &other) {
        // After the release this list is empty, so the swaps hand that empty state to the other
        // one. Assigning a list to itself would lose its entries here, hence the test.
        releaseEntries(*this);
        std::swap(nodes, other.nodes);
        std::swap(capacity, other.capacity);
        std::swap(used, other.used);
        std::swap(first, other.first);
        std::swap(last, other.last);
        std::swap(spare, other.spare);
        std::swap(count, other.count);
    }
    return *this;
}

LibraryEntries::~LibraryEntries() { releaseEntries(*this); }

void releaseEntries(LibraryEntries& entries) {
    if (entries.nodes != nullptr) ::munmap(entries.nodes, blockBytes(entries.capacity));
    entries.nodes = nullptr;
    entries.capacity = 0;
    entries.used = 0;
    entries.first = entries.last = entries.spare = noEntry;
    entries.count = 0;
}

// The count is a total, not an addition, and the block never shrinks. Node numbers survive a move,
// pointers do not. A throw leaves the list as it was.
void reserveEntries(LibraryEntries& entries, std::size_t count) {
    if (count <= entries.capacity) return;
    // The value noEntry marks the end of a chain, so no node may carry it as its number.
    if (count >= noEntry) throw std::bad_alloc();
    const std::size_t bytes = blockBytes(count);
    void* block = entries.nodes == nullptr
                      ? mapBlock(bytes)
                      : ::mremap(entries.nodes, blockBytes(entries.capacity), bytes, MREMAP_MAYMOVE);
    if (block == MAP_FAILED) throw std::bad_alloc();
    preferLargePages(block, bytes);
    entries.nodes = static_cast<LibraryEntry*>(block);
    // Whatever else fits in the last page is counted as room too.
    entries.capacity = std::min<std::size_t>(bytes / sizeof(LibraryEntry), noEntry - 1);
}

// Passing noEntry puts the node at the front, which in an empty list makes it both first and last.
// Only links and count are set: a reused node still holds its old contents.
std::uint32_t linkNewEntry(LibraryEntries& entries, std::uint32_t after) {
    const std::uint32_t node = takeNode(entries);
    LibraryEntry& placed = entries.nodes[node];
    placed.previous = after;
    placed.next = after == noEntry ? entries.first : entries.nodes[after].next;
    if (placed.next == noEntry)
        entries.last = node;
    else
        entries.nodes[placed.next].previous = node;
    if (after == noEntry)
        entries.first = node;
    else
        entries.nodes[after].next = node;
    ++entries.count;
    return node;
}

// Chains nodes that the caller has already filled, directly behind the used ones and within the
// capacity, which is not checked here. With used 10, last 4 and count 3, nodes 10 to 12 follow
// node 4, last becomes 12 and used 13.
void linkFreshEntries(LibraryEntries& entries, std::uint32_t count) {
    if (count == 0) return;
    const std::uint32_t start = entries.used;
    for (std::uint32_t node = start; node < start + count; ++node) {
        entries.nodes[node].previous = node == start ? entries.last : node - 1;
        entries.nodes[node].next = node + 1;
    }
    // The loop pointed this node at the one after the run.
    entries.nodes[start + count - 1].next = noEntry;
    if (entries.last == noEntry)
        entries.first = start;
    else
        entries.nodes[entries.last].next = start;
    entries.last = start + count - 1;
    entries.used += count;
    entries.count += count;
}

std::uint32_t insertEntryAfter(LibraryEntries& entries, std::uint32_t after, const LibraryEntry& entry) {
    // An entry of this very block is found again after the block moved.
    const LibraryEntry* source = &entry;
    const bool inBlock =
        entries.nodes != nullptr && source >= entries.nodes && source < entries.nodes + entries.capacity;
    const std::size_t sourceNode = inBlock ? static_cast<std::size_t>(source - entries.nodes) : 0;
    const std::uint32_t node = linkNewEntry(entries, after);
    if (inBlock) source = &entries.nodes[sourceNode];
    LibraryEntry& placed = entries.nodes[node];
    // Copying the whole entry also overwrites the links just made, so they are kept aside and put
    // back.
    const std::uint32_t next = placed.next, previous = placed.previous;
    placed = *source;
    placed.next = next;
    placed.previous = previous;
    return node;
}

std::uint32_t appendEntry(LibraryEntries& entries, const LibraryEntry& entry) {
    return insertEntryAfter(entries, entries.last, entry);
}

void eraseEntry(LibraryEntries& entries, std::uint32_t node) {
    LibraryEntry& gone = entries.nodes[node];
    if (gone.previous == noEntry)
        entries.first = gone.next;
    else
        entries.nodes[gone.previous].next = gone.next;
    if (gone.next == noEntry)
        entries.last = gone.previous;
    else
        entries.nodes[gone.next].previous = gone.previous;
    // The link now leads into the spare chain, so a loop that erases must fetch the next node
    // beforehand. Erasing 3 and then 7 makes the chain 7, 3, and 7 is handed out first.
    gone.next = entries.spare;
    gone.previous = noEntry;
    entries.spare = node;
    --entries.count;
}
