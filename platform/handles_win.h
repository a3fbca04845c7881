// Move-only owners for Windows handles and GDI objects: each is released exactly once, on
// every path, without a cleanup line to forget.
#pragma once

#include <utility>

#include "platform/win.h"

namespace win {

template <class H, class Traits>
class Owner {
public:
    Owner() = default;
    explicit Owner(H h) : h_(h) {}
    ~Owner() { reset(); }
    Owner(Owner&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
    Owner& operator=(Owner&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, Traits::invalid()); }
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    H get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::invalid(); }
    H* put() { reset(); return &h_; }
    H release() { return std::exchange(h_, Traits::invalid()); }
    void reset(H h = Traits::invalid()) {
        if (h_ != Traits::invalid()) Traits::close(h_);
        h_ = h;
    }

private:
    H h_ = Traits::invalid();
};

struct HKeyTraits { static HKEY invalid() { return nullptr; } static void close(HKEY h) { RegCloseKey(h); } };
struct HandleTraits { static HANDLE invalid() { return INVALID_HANDLE_VALUE; } static void close(HANDLE h) { CloseHandle(h); } };
struct GdiTraits { static HGDIOBJ invalid() { return nullptr; } static void close(HGDIOBJ h) { DeleteObject(h); } };
struct DcTraits { static HDC invalid() { return nullptr; } static void close(HDC h) { DeleteDC(h); } };
struct IconTraits { static HICON invalid() { return nullptr; } static void close(HICON h) { DestroyIcon(h); } };
struct RegionTraits { static HRGN invalid() { return nullptr; } static void close(HRGN h) { DeleteObject(h); } };
struct FontTraits { static HFONT invalid() { return nullptr; } static void close(HFONT h) { DeleteObject(h); } };
struct BitmapTraits { static HBITMAP invalid() { return nullptr; } static void close(HBITMAP h) { DeleteObject(h); } };
// Memory that Windows hands out with LocalAlloc (a converted security descriptor, say).
struct LocalTraits { static HLOCAL invalid() { return nullptr; } static void close(HLOCAL h) { LocalFree(h); } };
// A block of the process heap: a refused HeapAlloc gives null to the caller, where a refused
// `new` would go to the run time's fatal box.
struct HeapBlockTraits { static void* invalid() { return nullptr; } static void close(void* p) { HeapFree(GetProcessHeap(), 0, p); } };

using unique_hkey = Owner<HKEY, HKeyTraits>;
using unique_handle = Owner<HANDLE, HandleTraits>;
using unique_gdi = Owner<HGDIOBJ, GdiTraits>;
using unique_dc = Owner<HDC, DcTraits>;
using unique_icon = Owner<HICON, IconTraits>;
using unique_region = Owner<HRGN, RegionTraits>;
using unique_bitmap = Owner<HBITMAP, BitmapTraits>;
using unique_font = Owner<HFONT, FontTraits>;
using unique_local = Owner<HLOCAL, LocalTraits>;
using unique_heap_block = Owner<void*, HeapBlockTraits>;

}  // namespace win
