#include "app/commands.h"

#include "app/shell.h"
#include "app/update_jobs.h"
#include "platform/event_loop.h"
#include "platform/process.h"

#include <boost/url/parse.hpp>
#include <sodium.h>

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

// The largest document the print command takes, decoded.
constexpr std::size_t kMaxPrintedBytes = 64u << 20;

platform::PrintRequest printRequest(const json::object& args) {
  const auto* data = args.if_contains("data");
  if (!data || !data->is_string() || data->as_string().empty()) throw std::runtime_error("print_pdf needs the document's data");
  const auto& text = data->as_string();
  if (text.size() / 4 * 3 > kMaxPrintedBytes) throw std::runtime_error("the document is too large to print");
  platform::PrintRequest request;
  request.pdf.resize(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(request.pdf.data()), request.pdf.size(), text.data(), text.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    throw std::runtime_error("the document's data is not base64");
  request.pdf.resize(length);
  if (!request.pdf.starts_with("%PDF-")) throw std::runtime_error("only PDF documents can be printed");
  // The job's name in the print queue: the document's name, without control characters.
  if (const auto* title = args.if_contains("title"); title && title->is_string()) {
    for (unsigned char ch : std::string_view(title->as_string()))
      if (ch >= 0x20 && ch != 0x7f) request.title += static_cast<char>(ch);
    if (request.title.size() > 200) {  // cut before a character, not inside one
      std::size_t end = 200;
      while (end > 0 && (static_cast<unsigned char>(request.title[end]) & 0xC0) == 0x80) --end;
      request.title.resize(end);
    }
  }
  if (request.title.empty()) request.title = "Ferrovex";
  return request;
}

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
      // {data: the PDF in base64, title}: the system's print dialog for the document, then its job.
      // Answers true once printed, false when the user closed the dialog.
      {"print_pdf", [](Context& c, BridgeCall& call) {
         auto request = printRequest(call.args);
         request.done = [resolve = call.resolve](bool printed) { resolve(printed); };
         request.failed = call.reject;
         c.window.printPdf(std::move(request));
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
