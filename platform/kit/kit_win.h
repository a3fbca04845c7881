// The skin kit as a library of the run time on Windows: its unit kinds, its start and end,
// and the way its units raise events.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/kit/library.h"
#include "platform/kit/settings.h"
#include "platform/kit/surface_win.h"
#include "platform/runtime/units.h"

namespace kit {

// Raises a unit's event through the run time's notification entry, with up to four
// arguments (more are dropped); the kit frees the record.
void RaiseEvent(std::uint32_t window_id, std::uint32_t unit_id, int event, std::span<const std::int32_t> args = {});

// Unit makers, one per kind (window_ex_win.cpp, button_win.cpp, label_win.cpp).
std::unique_ptr<rt::Unit> MakeWindowEx(const rt::UnitContext& context);
std::unique_ptr<rt::Unit> MakeButtonEx(const rt::UnitContext& context);
std::unique_ptr<rt::Unit> MakeLabelEx(const rt::UnitContext& context);

}  // namespace kit
