// Memory on the page. The module is built without C++ exceptions, and there
// the library's nothrow operator new ends the whole instance when the memory
// is used up, instead of returning null. These replacements return null, so
// that createOrFail reports the platform failure and the next run goes on.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
