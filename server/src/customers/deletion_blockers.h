#pragma once
// Records other subsystems keep (work orders, invoices) forbid deleting the customer or vehicle they
// name. Each subsystem adds its blocker once per server, from its routes: given a customer's or a
// vehicle's id, it answers the refusal's code (ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS...) when
// the record is in use, nothing otherwise. The same name again replaces the earlier blocker, an empty
// one removes it.
#include "db/database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fx::customers {

enum class Deletion { customer, vehicle };

using DeletionBlocker = std::function<std::optional<std::string>(db::Conn& c, std::int64_t accountId, std::int64_t id)>;
void addDeletionBlocker(Deletion of, const std::string& name, DeletionBlocker blocker);

// The codes of every blocker that refuses deleting this record.
std::vector<std::string> deletionBlockers(Deletion of, db::Conn& c, std::int64_t accountId, std::int64_t id);

}  // namespace fx::customers
