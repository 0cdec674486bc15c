#pragma once
// What other subsystems keep for a work order outside the database (files in the data folder) goes
// once its deletion is committed: each adds a listener once per server, from its routes, and is told
// the workspace's and the work order's uuids. The rows they keep go with the work order by their
// foreign keys, in the deleting transaction. The same name again replaces the earlier listener, an
// empty one removes it.
#include <functional>
#include <string>

namespace fx::workorders {

using DeletionListener = std::function<void(const std::string& accountUuid, const std::string& worksheetUuid)>;
void addDeletionListener(const std::string& name, DeletionListener listener);

// Tells every listener; one that throws is logged and the others are still told.
void worksheetDeleted(const std::string& accountUuid, const std::string& worksheetUuid);

}  // namespace fx::workorders
