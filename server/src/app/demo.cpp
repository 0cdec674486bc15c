#include "app/demo.h"

#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/ids.h"
#include "workspace/accounts.h"

#include <iostream>

namespace fx::app {

void createDemoIfEmpty(Services& s) {
  auto c = s.db.lease();
  if (c.queryOne("SELECT id FROM users LIMIT 1")) return;
  const auto password = "Demo-" + crypto::randomToken(9) + "1!";
  const auto hash = auth::hashPassword(password, s.passwordCost);
  db::Tx tx(c);
  const auto ws = workspace::createWorkspace(c, "Garage Démo", "");
  auth::NewUser u{ws.id, "demo", std::string("demo@ferrovex.local"), "Démo Atelier", hash, "FULL_ADMIN", true, "fr", false};
  auth::users::insert(c, u, newUuid());
  tx.commit();
  std::cout << "\nA demo workspace is ready. Sign in at " << s.config.publicUrl << " with:\n"
            << "  user name: demo\n  password:  " << password << "\n"
            << "(shown once; lost it? use \"Forgot password\" and open the e-mail in "
            << (s.config.dataDir / "outbox").string() << ")\n\n"
            << std::flush;
}

}  // namespace fx::app
