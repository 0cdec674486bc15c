#pragma once
// The route table: method, path pattern with {parameters}, handler, who may call it, and how large a
// body it reads.
#include "http/context.h"

#include <functional>
#include <string>
#include <vector>

namespace fx::http {

using Handler = std::function<Response(Context&)>;

enum class Access {
  Public,  // anyone
  User,    // a valid access token
  Admin,   // ADMINISTRATOR or FULL_ADMIN
};

struct Route {
  std::string method;
  std::string pattern;  // for logs: /views/{uuid}
  std::vector<std::string> segments;
  Handler handler;
  Access access = Access::User;
  // The body read for this route: the transport refuses a larger one (413) before reading it.
  std::size_t maxBody = kMaxJsonBody;
};

struct Match {
  const Route* route = nullptr;
  std::map<std::string, std::string, std::less<>> params;
  bool pathKnown = false;  // some route has this path with another method
};

class Router {
 public:
  // maxBody: the JSON limit unless the route takes uploads.
  void add(std::string method, std::string pattern, Handler h, Access access = Access::User, std::size_t maxBody = kMaxJsonBody);
  void get(std::string p, Handler h, Access a = Access::User) { add("GET", std::move(p), std::move(h), a); }
  void post(std::string p, Handler h, Access a = Access::User, std::size_t maxBody = kMaxJsonBody) {
    add("POST", std::move(p), std::move(h), a, maxBody);
  }
  void put(std::string p, Handler h, Access a = Access::User) { add("PUT", std::move(p), std::move(h), a); }
  void patch(std::string p, Handler h, Access a = Access::User) { add("PATCH", std::move(p), std::move(h), a); }
  void del(std::string p, Handler h, Access a = Access::User) { add("DELETE", std::move(p), std::move(h), a); }

  // Literal segments win over parameters, so /views/reorder is not taken for /views/{uuid}.
  Match match(std::string_view method, std::string_view path) const;
  // The methods a path answers to (for preflight and 405 answers).
  std::vector<std::string> methods(std::string_view path) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

std::vector<std::string> splitPath(std::string_view path);

}  // namespace fx::http
