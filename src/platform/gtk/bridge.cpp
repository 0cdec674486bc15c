// The bridge: the page's calls arrive as script messages and are answered only for the shell's own
// pages. Two checks make a caller the shell's own: the web view shows a page of the shell's origin,
// and the message carries the token that only the bridge script of such a top-level page knows (a
// frame of another origin inside it cannot read it).
#include "platform/gtk/native.h"
#include "platform/origin.h"
#include "platform_scripts.h"

#include <boost/json.hpp>
#include <sodium.h>

namespace fx::shell::platform {

bool WebWindow::Native::showsShellPage() const {
  const char* uri = view ? webkit_web_view_get_uri(view.get()) : nullptr;
  return !closed && uri && originOf(uri) == options.origin;
}

namespace gtk {
namespace json = boost::json;
namespace {

constexpr const char* kPageWorld = "ferrovex-shell";

// One pending answer to a call; answers with an error if dropped unanswered.
class Answer {
 public:
  Answer(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(Ref<JSCContext>::retain(context)) {}
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  ~Answer() {
    if (reply_) reject("the shell stopped before answering");
  }
  void resolve(const json::value& v) {
    if (!reply_) return;
    auto value = Ref<JSCValue>::adopt(jsc_value_new_from_json(context_.get(), json::serialize(v).c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
    reply_.reset();
  }
  void reject(const std::string& message) {
    if (!reply_) return;
    webkit_script_message_reply_return_error_message(reply_.get(), message.c_str());
    reply_.reset();
  }

 private:
  Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  Ref<JSCContext> context_;
};

json::object parseMessage(JSCValue* value) {
  OwnedString text(jsc_value_to_json(value, 0));
  boost::system::error_code ec;
  auto parsed = json::parse(text ? text.get() : "", ec);
  return !ec && parsed.is_object() ? std::move(parsed.as_object()) : json::object{};
}

std::string textAt(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

gboolean onCall(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& n = *static_cast<WebWindow::Native*>(data);
  auto answer = std::make_shared<Answer>(reply, jsc_value_get_context(value));
  auto message = parseMessage(value);
  const auto token = textAt(message, "token");
  if (!n.showsShellPage() || token.size() != n.token.size() ||
      sodium_memcmp(token.data(), n.token.data(), token.size()) != 0) {
    answer->reject("the shell answers only its own pages (" + n.options.origin + ")");
    return TRUE;
  }
  BridgeCall call;
  call.command = textAt(message, "command");
  if (auto* args = message.if_contains("args"); args && args->is_object()) call.args = std::move(args->as_object());
  call.resolve = [answer](const json::value& v) { answer->resolve(v); };
  call.reject = [answer](const std::string& m) { answer->reject(m); };
  n.options.call(std::move(call));
  return TRUE;
}

void onPageMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto& n = *static_cast<WebWindow::Native*>(data);
  if (!n.showsShellPage()) return;
  const auto message = parseMessage(value);
  const auto kind = textAt(message, "kind");
  if (kind == "open") {
    n.options.openLink(textAt(message, "url"));
  } else if (kind == "devtools") {
    n.toggleDevTools();
  }
}

// Injects `source` into the shell's own top-level pages, in `world` (nullptr: the page's own).
void addScript(WebWindow::Native& n, std::string source, const char* world) {
  const auto pattern = n.options.origin + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  constexpr auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  constexpr auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  Owned<WebKitUserScript, webkit_user_script_unref> script(
      world ? webkit_user_script_new_for_world(source.c_str(), frames, time, world, allow, nullptr)
            : webkit_user_script_new(source.c_str(), frames, time, allow, nullptr));
  webkit_user_content_manager_add_script(n.content.get(), script.get());
}

}  // namespace

void installBridge(WebWindow::Native& n) {
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library could not start");
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  char hex[sizeof random * 2 + 1];
  n.token = sodium_bin2hex(hex, sizeof hex, random, sizeof random);

  auto* content = n.content.get();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "ferrovex", nullptr);
  n.connections.push_back(std::make_unique<Connection>(content, "script-message-with-reply-received::ferrovex", onCall, &n));
  webkit_user_content_manager_register_script_message_handler(content, "shell", kPageWorld);
  n.connections.push_back(std::make_unique<Connection>(content, "script-message-received::shell", onPageMessage, &n));

  std::string bridge(scripts::kBridge);
  bridge.replace(bridge.find("@TOKEN@"), 7, n.token);
  addScript(n, std::move(bridge), nullptr);
  addScript(n, std::string(scripts::kPage), kPageWorld);
}

}  // namespace gtk
}  // namespace fx::shell::platform
