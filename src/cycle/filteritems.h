#pragma once

#include <QString>
#include <array>

namespace zunel::cycle {

// The 48 entries of the series filter list: headers group the items, check items show series,
// plain items only carry a caption.
enum class FilterKind { Header, Check, Plain };

struct FilterItemDesign {
    const char16_t* caption;
    FilterKind kind;
};

inline constexpr int kFilterItemCount = 48;

// Design captions and kinds, in list order.
const std::array<FilterItemDesign, kFilterItemCount>& filterItemDesign();

} // namespace zunel::cycle
