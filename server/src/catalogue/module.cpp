// Products and their stock: the catalogue, prices, categories and manufacturers, the stock ledger,
// CSV export and import.
#include "app/module.h"
#include "catalogue/product_repository.h"
#include "catalogue/routes.h"

namespace fx::catalogue {

app::Module module() {
  return {
      .name = "catalogue",
      .routes = registerRoutes,
      .deletionFigures =
          [](db::Conn& c, std::int64_t accountId) { return json::object{{"products", product_sql::count(c, accountId)}}; },
  };
}

}  // namespace fx::catalogue
