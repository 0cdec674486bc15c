#pragma once
// The make and model pickers: the public catalogue plus the makes and models a workshop added
// itself (visible to that workspace only), without the makes it excluded.
#include "core/json.h"
#include "customers/catalogue.h"
#include "db/database.h"

#include <optional>

namespace fx::customers::makes {

// Ids of a workshop's own makes and models start here, above every id of the public catalogue.
inline constexpr std::int64_t kUserIdBase = 1'000'000'000;

// Own makes first, then the catalogue's; `include` adds that make even beyond the page.
json::array list(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& search, int take,
                 int skip, std::optional<std::int64_t> include);
json::object add(db::Database& db, const Catalogue& cat, std::int64_t accountId, const json::value& body);
json::array models(db::Database& db, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId);
json::object addModel(db::Database& db, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId,
                      const json::value& body);
json::array excluded(db::Database& db, const Catalogue& cat, std::int64_t accountId);
// Replaces the excluded list with {makeIds}.
json::array setExcluded(db::Database& db, const Catalogue& cat, std::int64_t accountId, const json::value& body);

}  // namespace fx::customers::makes
