#pragma once
// The global search: each subsystem adds its group (customers as "clients", work orders, invoices).
#include "core/json.h"
#include "db/database.h"

#include <functional>
#include <string>
#include <vector>

namespace fx::workspace {

// Answers up to `limit` matches of `text` inside one workspace.
using SearchProvider = std::function<json::array(db::Conn&, std::int64_t accountId, const std::string& text, int limit)>;

class SearchRegistry {
 public:
  SearchRegistry();
  void provide(const std::string& group, SearchProvider p);
  // Every group, empty when it has no provider or no match.
  json::object search(db::Conn& c, std::int64_t accountId, const std::string& text) const;

 private:
  std::vector<std::pair<std::string, SearchProvider>> groups_;
};

}  // namespace fx::workspace
