/*
 * Starts from three groups that are present even when empty, then lets the modules' providers fill
 * or add groups, asking each for ten matches at most.
 */
#include "workspace/search.h"

#include "app/module.h"

namespace fx::workspace {

json::object search(db::Database& db, std::int64_t accountId, const std::string& text) {
  auto c = db.lease();
  json::object out{{"clients", json::array{}}, {"workorders", json::array{}}, {"invoices", json::array{}}};
  // Group names have to be unique across modules, since a later provider overwrites an earlier
  // one's matches.
  for (const auto& m : app::modules())
    for (const auto& [group, provider] : m.search)
      out[group] = text.empty() ? json::array{} : provider(c, accountId, text, 10);
  return out;
}

}  // namespace fx::workspace
