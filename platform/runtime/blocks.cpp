// The run-time heap: one place that allocates, frees and counts the blocks handed to the program.
#include "platform/runtime/blocks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/runtime.h"

namespace rt {
namespace {

// Blocks allocated and not yet released; atomic so that threads can share the count.
std::atomic<std::size_t> g_live{0};

void* Allocate(std::size_t n) {
    void* p = std::malloc(n);
    if (!p) OutOfMemory();
    ++g_live;
    return p;
}

void Release(void* p) {
    // Null is no block, so resetting an empty owner leaves the count unchanged.
    if (!p) return;
    std::free(p);
    --g_live;
}

}  // namespace

Text Text::copy(const char* s, std::size_t n) {
    Text t;
    // An empty copy stays null, so no allocated empty text is ever handed out.
    if (n == 0) return t;
    // One byte more for the NUL: n of 5 takes 6 bytes.
    t.p_ = static_cast<char*>(Allocate(n + 1));
    std::memcpy(t.p_, s, n);
    t.p_[n] = '\0';
    return t;
}

void Text::reset() {
    Release(p_);
    p_ = nullptr;
}

Bytes Bytes::copy(const void* data, std::uint32_t size) {
    Bytes b;
    if (size == 0) return b;
    b.p_ = static_cast<std::uint8_t*>(Allocate(size));
    std::memcpy(b.p_, data, size);
    b.n_ = size;
    return b;
}

void Bytes::reset() {
    Release(p_);
    p_ = nullptr;
    n_ = 0;
}

std::size_t LiveBlocks() { return g_live.load(); }

}  // namespace rt
