/*
 * Creates the demo workspace on a server without users and prints its sign-in. The workspace, its
 * administrator and the billing address go into one transaction; after the commit each module that
 * has a demo hook adds its sample records.
 */
#include "auth/demo.h"

#include "app/module.h"
#include "auth/signing_key.h"
#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/ids.h"
#include "workspace/accounts.h"

#include <iostream>

namespace fx::auth {

void createDemoIfEmpty(app::Services& s) {
  auto c = s.db.lease();
  if (users::anyUser(c)) return;
  const auto password = "Demo-" + crypto::randomToken(9) + "1!";
  // Hashing is slow by design, so it happens before the transaction opens.
  const auto hash = hashPassword(password, passwordCost(s.config));
  db::Tx tx(c);
  const auto ws = workspace::createWorkspace(c, "Garage Démo", "");
  NewUser u{ws.id, "demo", std::string("demo@ferrovex.local"), "Démo Atelier", hash, Role::FULL_ADMIN, true, "fr", false};
  users::insert(c, u, newUuid());
  workspace::setBrandAddress(c, ws.id,
                              json::object{{"name", "Garage Démo"}, {"street_number", "1200"},
                                           {"address_line_1", "Rue Principale"}, {"city", "Lévis"}, {"region", "Quebec"},
                                           {"country", "CA"}, {"postcode", "G6V 4A1"}, {"type", "BILLING"}});
  tx.commit();
  // The hooks get only Services and the account id, not this connection, so the workspace must be
  // committed for them to see it.
  for (const auto& m : app::modules())
    if (m.demo) m.demo(s, ws.id);
  std::cout << "\nA demo workspace is ready. Sign in at " << s.config.publicUrl << " with:\n"
            << "  user name: demo\n  password:  " << password << "\n"
            << "(shown once; lost it? use \"Forgot password\" and open the e-mail in "
            << (s.config.dataDir / "outbox").string() << ")\n\n"
            << std::flush;
}

}  // namespace fx::auth
