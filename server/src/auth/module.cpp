// Accounts and people: sign-up, sign-in, sessions and access tokens, the team of a workspace,
// workspace deletion, and the demo workspace.
#include "app/module.h"
#include "app/services.h"
#include "auth/demo.h"
#include "auth/routes.h"
#include "auth/user_repository.h"

namespace fx::auth {

app::Module module() {
  return {
      .name = "auth",
      .routes = registerRoutes,
      .onStart = [](app::Services& s) { if (s.config.demo) createDemoIfEmpty(s); },
      .deletionFigures = [](db::Conn& c, std::int64_t accountId) {
        return json::object{{"users", users::countActive(c, accountId)}};
      },
  };
}

}  // namespace fx::auth
