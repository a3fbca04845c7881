// Path cut and text bounds of the registry read, free of Windows types.
#include "platform/runtime/registry_data.h"

#include "platform/runtime/texts.h"

namespace rt {

std::optional<RegistryPath> SplitRegistryPath(std::string_view path) {
    const std::size_t cut = LastPathSeparator(path);
    if (cut == std::string_view::npos) return std::nullopt;
    return RegistryPath{path.substr(0, cut), path.substr(cut + 1)};
}

std::size_t WideTextLength(const std::uint8_t* data, std::size_t size) {
    if (!data) return 0;
    const std::size_t units = size / 2;
    std::size_t n = 0;
    while (n < units && (data[2 * n] != 0 || data[2 * n + 1] != 0)) ++n;
    return n;
}

}  // namespace rt
