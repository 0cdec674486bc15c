#include "workspace/search.h"

namespace fx::workspace {

SearchRegistry::SearchRegistry() {
  for (const char* g : {"clients", "workorders", "invoices"}) groups_.emplace_back(g, nullptr);
}

void SearchRegistry::provide(const std::string& group, SearchProvider p) {
  for (auto& [name, provider] : groups_)
    if (name == group) {
      provider = std::move(p);
      return;
    }
  groups_.emplace_back(group, std::move(p));
}

json::object SearchRegistry::search(db::Conn& c, std::int64_t accountId, const std::string& text) const {
  json::object out;
  for (const auto& [name, provider] : groups_)
    out[name] = (provider && !text.empty()) ? provider(c, accountId, text, 10) : json::array{};
  return out;
}

}  // namespace fx::workspace
