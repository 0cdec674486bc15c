#include "app/commands.h"

#include "app/shell.h"
#include "app/update_jobs.h"
#include "platform/event_loop.h"
#include "platform/process.h"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace fx::shell {
namespace json = boost::json;
using platform::BridgeCall;
using platform::WebWindow;

namespace {

struct Context {
  Commands& commands;
  Shell& shell;
  UpdateJobs& updates;
  WebWindow& window;
};

using Command = std::function<void(Context&, BridgeCall&)>;

// The command table. Nothing else (files, processes, arbitrary HTTP) is reachable from the page.
const std::map<std::string, Command, std::less<>>& table() {
  static const std::map<std::string, Command, std::less<>> commands = {
      // Shows the calling window. Always succeeds: a window that cannot be shown stays as it is.
      {"show_window", [](Context& c, BridgeCall& call) {
         try {
           c.window.show();
         } catch (...) {
         }
         call.resolve(nullptr);
       }},
      // {url}: opens an external link with the system's handler.
      {"open_url", [](Context& c, BridgeCall& call) {
         const auto* url = call.args.if_contains("url");
         if (!url || !url->is_string()) return call.reject("open_url needs a url");
         c.commands.openUrl(std::string(url->as_string()));
         call.resolve(nullptr);
       }},
      // Ends the program and starts it again (the installed program, so an installed update runs).
      {"restart", [](Context& c, BridgeCall& call) {
         if (const auto problem = platform::relaunchProblem(c.shell.settings().updater.installedProgram); !problem.empty())
           return call.reject(problem);
         call.resolve(nullptr);
         c.shell.requestRelaunch();
       }},
      {"update_check", [](Context& c, BridgeCall& call) { c.updates.check(call); }},
      {"update_download_and_install", [](Context& c, BridgeCall& call) { c.updates.downloadAndInstall(call, c.window); }},
      {"update_close", [](Context& c, BridgeCall& call) { c.updates.close(call); }},
  };
  return commands;
}

}  // namespace

void Commands::dispatch(WebWindow& window, BridgeCall call) {
  const auto it = table().find(call.command);
  if (it == table().end()) return call.reject("unknown command `" + call.command + "`");
  Context context{*this, shell_, updates_, window};
  try {
    it->second(context, call);
  } catch (const std::exception& e) {
    if (call.reject) call.reject(e.what());  // refused before the command took the call over
  }
}

void Commands::openUrl(const std::string& url) {
  const auto parsed = boost::urls::parse_uri(url);
  std::string scheme = parsed ? std::string(parsed->scheme()) : "";
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel")
    throw std::runtime_error("only http, https, mailto and tel links can be opened, not " + url);
  platform::openUrl(url, shell_.settings().urlOpener);
}

}  // namespace fx::shell
