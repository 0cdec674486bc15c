#pragma once
#include "app/services.h"

namespace fx::workorders {

// A few work orders on the demo workspace's vehicles, in different statuses.
void addSampleWorksheets(app::Services& s, std::int64_t accountId);

}  // namespace fx::workorders
