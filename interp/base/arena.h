// The memory of the lines' forms: chunks that are filled from the front and
// freed all at once, so that a form costs no allocation of its own and a run
// ends by freeing a few chunks.
#pragma once

#include <cstddef>
#include <new>

namespace kel {

struct ArenaChunk;

struct FormArena {
    ArenaChunk* chunks = nullptr;  // the newest first
    char* next = nullptr;
    char* end = nullptr;
};

// Forms hold pointers, doubles and smaller: 8 bytes on 64-bit machines and
// in WebAssembly too, where pointers take 4 and doubles 8.
inline constexpr std::size_t kFormAlign = alignof(void*) > alignof(double) ? alignof(void*) : alignof(double);

// Room for `size` bytes aligned for any form (kFormAlign), zeroed; exhaustion
// is a platform failure.
void* arenaAllocate(FormArena& arena, std::size_t size);

// A zeroed T (or `count` of them) from the arena; forms are plain records.
template <typename T>
T* arenaNew(FormArena& arena, std::size_t count = 1) {
    static_assert(alignof(T) <= kFormAlign);
    return static_cast<T*>(arenaAllocate(arena, sizeof(T) * count));
}

// Frees every chunk but the first, and makes that one empty again.
void arenaRewind(FormArena& arena);
void arenaRelease(FormArena& arena);

// Bytes handed out so far (for the benchmark notes and tests).
std::size_t arenaUsed(const FormArena& arena);

}  // namespace kel
