// Every text or byte block the run time hands out is a heap block that its receiver owns;
// these move-only owners make "freed exactly once" a property of the type, and the live
// count lets tests prove that no block outlives its last use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rt {

// A read-only run of bytes that someone else owns (constant data, or a block's contents).
struct ByteView {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// A NUL-terminated GBK text on the run-time heap. Null and the empty text are the same value:
// the run time never hands out an allocated empty text.
class Text {
public:
    Text() = default;
    ~Text() { reset(); }
    Text(Text&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Text& operator=(Text&& other) noexcept {
        if (this != &other) { reset(); p_ = other.p_; other.p_ = nullptr; }
        return *this;
    }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // A copy of the bytes [s, s + n) plus a NUL; null when n is 0.
    static Text copy(const char* s, std::size_t n);
    static Text copy(std::string_view s) { return copy(s.data(), s.size()); }

    const char* get() const { return p_; }
    // The text as bytes; empty for null.
    std::string_view view() const { return p_ ? std::string_view(p_) : std::string_view(); }
    bool null() const { return p_ == nullptr; }
    void reset();

private:
    char* p_ = nullptr;
};

// A byte block on the run-time heap with its 32-bit length; null when it has no bytes.
class Bytes {
public:
    Bytes() = default;
    ~Bytes() { reset(); }
    Bytes(Bytes&& other) noexcept : p_(other.p_), n_(other.n_) { other.p_ = nullptr; other.n_ = 0; }
    Bytes& operator=(Bytes&& other) noexcept {
        if (this != &other) { reset(); p_ = other.p_; n_ = other.n_; other.p_ = nullptr; other.n_ = 0; }
        return *this;
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    static Bytes copy(const void* data, std::uint32_t size);

    ByteView view() const { return {p_, n_}; }
    bool null() const { return p_ == nullptr; }
    void reset();

private:
    std::uint8_t* p_ = nullptr;
    std::uint32_t n_ = 0;
};

// Frees a block now, at its last use, rather than at the end of the scope.
inline void FreeBlock(Text&& t) { t.reset(); }
inline void FreeBlock(Bytes&& b) { b.reset(); }

// How many run-time heap blocks are alive.
std::size_t LiveBlocks();

}  // namespace rt
