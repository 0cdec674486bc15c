// Products and their stock: the catalogue, prices, categories and manufacturers, the stock ledger,
// CSV export and import; catalogue services, labour-time standards and the pricing matrix.
#include "app/module.h"
#include "catalogue/product_repository.h"
#include "catalogue/routes.h"
#include "catalogue/service_repository.h"

namespace fx::catalogue {

app::Module module() {
  return {
      .name = "catalogue",
      .routes =
          [](http::Router& r, app::Services& s) {
            registerRoutes(r, s);
            registerServiceRoutes(r, s);
          },
      .deletionFigures =
          [](db::Conn& c, std::int64_t accountId) {
            return json::object{{"products", product_sql::count(c, accountId)},
                                {"services", service_sql::count(c, accountId)}};
          },
  };
}

}  // namespace fx::catalogue
