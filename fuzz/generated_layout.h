// A record layout made from the fuzz input: a format text of numeric fields,
// positioning, scale factors, blank modes, record ends, colons, "$" and nested
// groups with repeat counts, together with the fields its items meet in
// turn, so that values of fitting kinds can be written and read with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// A data edit descriptor as the items meet it: 'I' takes an integer, 'R' a
// real, 'G' either.
struct LayoutField {
    char takes;
    int w;
    int d;
};

struct Layout {
    std::string format;
    std::vector<LayoutField> firstPass;  // the fields before the format's end
    std::vector<LayoutField> reversion;  // the fields of every pass after it (may be none)

    // The field the item at `index` of one statement meets.
    const LayoutField& fieldOf(std::size_t index) const {
        if (index < firstPass.size()) return firstPass[index];
        return reversion[(index - firstPass.size()) % reversion.size()];
    }
    // How many items a statement can take without walking a pass that
    // holds no field.
    std::size_t mostItems(std::size_t passes) const {
        return firstPass.size() + (reversion.empty() ? 0 : passes * reversion.size());
    }
};

// A layout with at least one field.
Layout makeLayout(FuzzedDataProvider& input);

}  // namespace fuzz
