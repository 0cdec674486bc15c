#pragma once
#include <cstdint>

namespace fx::app { struct Services; }

namespace fx::customers {
// A few customers with their cars, so a demo workspace has something to show.
void addSampleRecords(app::Services& s, std::int64_t accountId);
}  // namespace fx::customers
