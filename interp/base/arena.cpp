// The arena of the forms.
#include "base/arena.h"

#include <cstdlib>
#include <cstring>

#include "platform/process.h"

namespace kel {

namespace {

// Serves requests by moving a pointer through the newest chunk and takes another from malloc when
// the rest is too small. Older chunks stay linked behind it, so pointers handed out remain valid
// until a rewind or release.
constexpr std::size_t kChunkSize = 16 * 1024;
constexpr std::size_t kAlign = kFormAlign;

}  // namespace

struct ArenaChunk {
    ArenaChunk* next;
    std::size_t size;  // of the room behind the header
    std::size_t used;  // filled when a newer chunk took over
};

namespace {

// Rounded up so that the room starts aligned: a 12-byte header with 8-byte alignment takes 16.
constexpr std::size_t kHeader = (sizeof(ArenaChunk) + kAlign - 1) / kAlign * kAlign;

char* roomOf(ArenaChunk* chunk) { return reinterpret_cast<char*>(chunk) + kHeader; }

}  // namespace

void* arenaAllocate(FormArena& arena, std::size_t size) {
    size = (size + kAlign - 1) / kAlign * kAlign;
    // An empty arena has both pointers null, so its first request comes here too.
    if (static_cast<std::size_t>(arena.end - arena.next) < size) {
        std::size_t room = size > kChunkSize ? size : kChunkSize;
        auto* chunk = static_cast<ArenaChunk*>(std::malloc(kHeader + room));
        if (chunk == nullptr) failOutOfMemory();
        // Must run before next moves to the new chunk; the old chunk's unused tail is given up.
        if (arena.chunks != nullptr) arena.chunks->used = static_cast<std::size_t>(arena.next - roomOf(arena.chunks));
        chunk->next = arena.chunks;
        chunk->size = room;
        chunk->used = 0;
        arena.chunks = chunk;
        arena.next = roomOf(chunk);
        arena.end = arena.next + room;
    }
    void* result = arena.next;
    arena.next += size;
    // Needed for reused room as well: after a rewind the chunk still holds old bytes.
    std::memset(result, 0, size);
    return result;
}

void arenaRewind(FormArena& arena) {
    if (arena.chunks == nullptr) return;
    while (arena.chunks->next != nullptr) {
        ArenaChunk* older = arena.chunks->next;
        std::free(arena.chunks);
        arena.chunks = older;
    }
    arena.next = roomOf(arena.chunks);
    arena.end = arena.next + arena.chunks->size;
}

void arenaRelease(FormArena& arena) {
    while (arena.chunks != nullptr) {
        ArenaChunk* older = arena.chunks->next;
        std::free(arena.chunks);
        arena.chunks = older;
    }
    arena.next = arena.end = nullptr;
}

std::size_t arenaUsed(const FormArena& arena) {
    if (arena.chunks == nullptr) return 0;
    // The newest chunk's own count is not kept up to date, so its fill comes from next.
    std::size_t used = static_cast<std::size_t>(arena.next - roomOf(arena.chunks));
    for (ArenaChunk* c = arena.chunks->next; c != nullptr; c = c->next) used += c->used;
    return used;
}

}  // namespace kel
