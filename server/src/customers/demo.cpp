/*
 * Fills a workspace with sample customers and one vehicle each, through the same create functions
 * as ordinary records, so the same rules apply.
 */
#include "customers/demo.h"

#include "app/services.h"
#include "customers/catalogue.h"
#include "customers/customer_service.h"
#include "customers/vehicle_service.h"

namespace fx::customers {

void addSampleRecords(app::Services& s, std::int64_t accountId) {
  struct Sample { const char* fullname; const char* mobile; const char* company; const char* city; const char* vin; };
  const Sample samples[] = {
      {"Julie Gagnon", "(418) 555-0199", "", "Saint-Sylvestre", "2HGFC2F56KH512345"},
      {"Marc Tremblay", "(581) 555-0142", "Transport Tremblay", "Lyster", "1FTFW1ET9DFC10312"},
      {"Sophie Roy", "(418) 555-0175", "", "Sainte-Agathe", "2T1BURHE2JC014572"},
  };
  const auto& catalogue = catalogueAt(s.config.vehicleData);
  auto c = s.db.lease();
  // One transaction covers all samples: a failure on any of them leaves none behind.
  db::Tx tx(c);
  for (const auto& x : samples) {
    // A sample with a company name becomes a BUSINESS. The returned uuid ties the vehicle to this
    // customer, which the shared connection can already see.
    const auto customer = createCustomer(
        c, accountId,
        json::object{{"fullname", x.fullname}, {"mobile", x.mobile}, {"type", *x.company ? "BUSINESS" : "INDIVIDUAL"},
                     {"address", {{"name", x.company}, {"city", x.city}, {"region", "Quebec"}, {"country", "CA"}}}});
    json::object vehicle{{"customerUuid", customer.at("uuid")}, {"serialNumber", x.vin}};
    // When the serial number cannot be decoded, the vehicle is created without year and model.
    if (const auto d = catalogue.decode(x.vin)) {
      vehicle["modelYear"] = d->year;
      vehicle["model"] = modelJson(*d);
    }
    createVehicle(c, accountId, json::object{{"mech", vehicle}});
  }
  tx.commit();
}

}  // namespace fx::customers
