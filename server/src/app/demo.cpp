/*
 * Sets up a ready-to-use demo workspace on a database that holds no user, then prints how to sign
 * in. One transaction writes the workspace, its user and the billing address; the sample customers
 * and vehicles follow after the commit, through a second connection. An existing user row makes
 * the call return before it writes anything, so restarts leave the data alone.
 */
#include "app/demo.h"

#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/ids.h"
#include "customers/customer_service.h"
#include "customers/vehicle_service.h"
#include "workspace/accounts.h"

#include <iostream>

namespace fx::app {

namespace {
// A few customers with their cars, so the demo has something to show.
void addSampleRecords(Services& s, std::int64_t accountId) {
  struct Sample { const char* fullname; const char* mobile; const char* company; const char* city; const char* vin; };
  const Sample samples[] = {
      {"Julie Gagnon", "(418) 555-0199", "", "Saint-Sylvestre", "2HGFC2F56KH512345"},
      {"Marc Tremblay", "(581) 555-0142", "Transport Tremblay", "Lyster", "1FTFW1ET9DFC10312"},
      {"Sophie Roy", "(418) 555-0175", "", "Sainte-Agathe", "2T1BURHE2JC014572"},
  };
  auto c = s.db.lease();
  for (const auto& x : samples) {
    // The company name decides the type: for "" the first character is the terminating zero, which
    // gives INDIVIDUAL, while a filled name gives BUSINESS.
    const auto customer = customers::createCustomer(
        c, accountId,
        json::object{{"fullname", x.fullname}, {"mobile", x.mobile}, {"type", *x.company ? "BUSINESS" : "INDIVIDUAL"},
                     {"address", {{"name", x.company}, {"city", x.city}, {"region", "Quebec"}, {"country", "CA"}}}});
    json::object vehicle{{"customerUuid", customer.at("uuid")}, {"serialNumber", x.vin}};
    // A serial number the catalogue can't decode still yields a vehicle, just without modelYear
    // and model.
    if (const auto d = s.catalogue.decode(x.vin)) {
      vehicle["modelYear"] = d->year;
      vehicle["model"] = customers::modelJson(*d);
    }
    customers::createVehicle(c, accountId, json::object{{"mech", vehicle}});
  }
}
}  // namespace

void createDemoIfEmpty(Services& s) {
  auto c = s.db.lease();
  if (c.queryOne("SELECT id FROM users LIMIT 1")) return;
  // The fixed ending guarantees a digit and a special character whatever the random part holds, as
  // passwordRule demands.
  const auto password = "Demo-" + crypto::randomToken(9) + "1!";
  const auto hash = auth::hashPassword(password, s.passwordCost);
  db::Tx tx(c);
  const auto ws = workspace::createWorkspace(c, "Garage Démo", "");
  auth::NewUser u{ws.id, "demo", std::string("demo@ferrovex.local"), "Démo Atelier", hash, "FULL_ADMIN", true, "fr", false};
  auth::users::insert(c, u, newUuid());
  c.exec("UPDATE brands SET address = :address WHERE account_id = :account",
         {{"address", R"({"name":"Garage Démo","street_number":"1200","address_line_1":"Rue Principale","city":"Lévis",)"
                      R"("region":"Quebec","country":"CA","postcode":"G6V 4A1","type":"BILLING"})"},
          {"account", ws.id}});
  tx.commit();
  // Must follow the commit: the samples are written over another connection, which can't see an
  // uncommitted workspace.
  addSampleRecords(s, ws.id);
  std::cout << "\nA demo workspace is ready. Sign in at " << s.config.publicUrl << " with:\n"
            << "  user name: demo\n  password:  " << password << "\n"
            << "(shown once; lost it? use \"Forgot password\" and open the e-mail in "
            << (s.config.dataDir / "outbox").string() << ")\n\n"
            << std::flush;
}

}  // namespace fx::app
