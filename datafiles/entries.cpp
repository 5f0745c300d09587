// Library entries in a pool of chunks that never move, ordered by number.
#include "datafiles/datafiles.h"

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace {

LibraryEntry* recordAt(const LibraryEntries& entries, std::uint32_t record) {
    std::byte* chunk = entries.chunks[record / entriesPerChunk].get();
    return reinterpret_cast<LibraryEntry*>(chunk) + record % entriesPerChunk;
}

// A record number that is still free.
std::uint32_t takeRecord(LibraryEntries& entries) {
    std::size_t room = 0;
    freshEntryRoom(entries, 1, room);
    return entries.records++;
}

}  // namespace

std::size_t entryCount(const LibraryEntries& entries) { return entries.order.size(); }

LibraryEntry& entryAt(const LibraryEntries& entries, std::size_t position) {
    return *recordAt(entries, entries.order[position]);
}

void releaseEntries(LibraryEntries& entries) { entries = LibraryEntries{}; }

// Below this many records the pool goes at once: a thread would cost more.
constexpr std::uint32_t recordsGivenBackAside = 16384;

void releaseEntriesAside(LibraryEntries& entries) {
    LibraryEntries pool = std::exchange(entries, LibraryEntries{});
    if (pool.records < recordsGivenBackAside) return;
    try {
        std::thread([gone = std::move(pool)]() mutable {
            gone = LibraryEntries{};
#ifdef __GLIBC__
            // The order's block may lie in the heap below others, where a
            // freed block stays with the process.
            malloc_trim(0);
#endif
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the pool goes here, with the lambda that held it.
    } catch (const std::bad_alloc&) {}
}

LibraryEntry* freshEntryRoom(LibraryEntries& entries, std::size_t wanted, std::size_t& room) {
    if (entries.records == 0xFFFFFFFF) throw std::bad_alloc();
    if (entries.records / entriesPerChunk == entries.chunks.size()) {
        // Not value-initialised: pages are touched only as records are written.
        entries.chunks.push_back(
            std::unique_ptr<std::byte[]>(new std::byte[entriesPerChunk * sizeof(LibraryEntry)]));
    }
    room = std::min(wanted, entriesPerChunk - entries.records % entriesPerChunk);
    return recordAt(entries, entries.records);
}

void appendFreshEntries(LibraryEntries& entries, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) entries.order.push_back(entries.records++);
}

void insertEntry(LibraryEntries& entries, std::size_t position, const LibraryEntry& entry) {
    // Room made first, so that nothing changes when there is none.
    if (entries.order.size() == entries.order.capacity())
        entries.order.reserve(std::max<std::size_t>(64, entries.order.size() * 2));
    const std::uint32_t record = takeRecord(entries);
    std::construct_at(recordAt(entries, record), entry);
    entries.order.insert(entries.order.begin() + static_cast<std::ptrdiff_t>(position), record);
}

void appendEntry(LibraryEntries& entries, const LibraryEntry& entry) {
    insertEntry(entries, entries.order.size(), entry);
}

void eraseEntry(LibraryEntries& entries, std::size_t position) {
    entries.order.erase(entries.order.begin() + static_cast<std::ptrdiff_t>(position));
}
