#pragma once
// A work order's totals: parts (products), labour (services), subtotal, taxes and grand total. Each line
// is rounded to the cent (half away from zero) before it is added:
// - a part: its unit price times its quantity (none: 0);
// - a task: its price times its hours (the quantity when not zero, else the hours logged on it), or the
//   price once per unit for a FLAT price; a task without price at the workspace's hourly rate.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <string>

namespace fx::workorders {

// {products, services, subtotal, taxes: [{name, description, total}], grandtotal}.
json::object worksheetTotals(db::Database& db, const Principal& p, const std::string& worksheetUuid);

}  // namespace fx::workorders
