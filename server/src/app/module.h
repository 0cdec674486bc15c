#pragma once
// What a subsystem brings to the server. Every folder of server/src with a module.cpp declares one
// as `fx::<folder>::module()`; the build collects them (cmake/collect_modules.cmake), so neither the
// application nor core names a subsystem.
#include "core/json.h"
#include "db/database.h"
#include "http/router.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fx::app {

struct Services;

// Up to `limit` matches of `text` inside one workspace, for one group of the global search.
using SearchProvider = std::function<json::array(db::Conn&, std::int64_t accountId, const std::string& text, int limit)>;

struct Module {
  std::string name;
  // Adds the subsystem's routes. What the handlers keep must live as long as the router.
  std::function<void(http::Router&, Services&)> routes;
  // After migrations, before the listener opens (defaults for workspaces made before an upgrade...).
  std::function<void(Services&)> onStart;
  // Inside the transaction that creates a workspace: the subsystem's defaults for it.
  std::function<void(db::Conn&, std::int64_t accountId, const std::string& language)> onWorkspaceCreated;
  // The groups of the global search this subsystem answers, by group name.
  std::vector<std::pair<std::string, SearchProvider>> search;
  // What deleting the workspace would remove, e.g. {"customers": 12}.
  std::function<json::object(db::Conn&, std::int64_t accountId)> deletionFigures;
  // Sample records for a new demo workspace.
  std::function<void(Services&, std::int64_t accountId)> demo;
};

// Every module the server was built with, by name.
const std::vector<Module>& modules();

}  // namespace fx::app
