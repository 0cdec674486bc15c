/*
 * Builds a GTK window around one WebKit view and keeps both in Native. The constructor prepares
 * the context, scheme, session and bridge first, because the view takes them at creation, and
 * loads the entry page last. The `closed` flag is set by the close handler or the destructor, and
 * the methods that act on the window or the inspector check it first. Events for the page go the
 * other way, as a script run in the view.
 */
#include "platform/gtk/native.h"

#include <boost/json/serialize.hpp>

namespace fx::shell::platform {
namespace {

gboolean onCloseRequest(GtkWindow*, gpointer data) {
  auto& n = *static_cast<WebWindow::Native*>(data);
  // Set before the callback runs, so a show() or openDevTools() made from inside it already does
  // nothing.
  n.closed = true;
  if (n.options.closed) n.options.closed();
  return FALSE;  // GTK destroys the window
}

}  // namespace

WebWindow::WebWindow(const WindowSpec& spec, WebOptions options) : n_(std::make_unique<Native>()) {
  auto& n = *n_;
  // The options must be in place before registerScheme, which reads the scheme's name from them.
  n.options = std::move(options);

  n.context = gtk::Ref<WebKitWebContext>::adopt(webkit_web_context_new());
  gtk::registerScheme(n);
  n.session = gtk::Ref<WebKitNetworkSession>::adopt(
      webkit_network_session_new(n.options.dataDir.c_str(), n.options.cacheDir.c_str()));
  n.content = gtk::Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  gtk::installBridge(n);

  auto settings = gtk::Ref<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), TRUE);  // Ctrl+Shift+I, FERROVEX_DEBUG

  // A new widget starts with a floating reference; sinking it gives this code a real one, so the
  // view outlives its removal from the window. The context, session and content manager can only
  // be set during construction.
  n.view = gtk::Ref<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", n.context.get(), "network-session", n.session.get(),
                   "user-content-manager", n.content.get(), "settings", settings.get(), nullptr))));

  // GTK holds the first reference to a toplevel window and drops it on destroy, so a second one is
  // kept here to leave the pointer valid after the user closes it.
  n.window = gtk::Ref<GtkWindow>::retain(GTK_WINDOW(gtk_window_new()));
  auto* window = n.window.get();
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, spec.width, spec.height);
  gtk_widget_set_size_request(GTK_WIDGET(window), spec.minWidth, spec.minHeight);
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_child(window, GTK_WIDGET(n.view.get()));
  n.connections.push_back(std::make_unique<gtk::Connection>(window, "close-request", onCloseRequest, &n));

  webkit_web_view_load_uri(n.view.get(), n.options.entryUrl.c_str());
  if (spec.visible) show();
}

WebWindow::~WebWindow() {
  auto& n = *n_;
  // The handlers carry a bare pointer to Native, so they go before the window and Native do.
  n.connections.clear();
  // After a close by the user GTK has already destroyed the window, and it must not be destroyed
  // twice.
  if (!n.closed) gtk_window_destroy(n.window.get());
  n.closed = true;
}

void WebWindow::show() {
  if (!n_->closed) gtk_window_present(n_->window.get());
}

bool WebWindow::visible() const { return !n_->closed && gtk_widget_get_mapped(GTK_WIDGET(n_->window.get())); }

void WebWindow::openDevTools() {
  if (!n_->closed) webkit_web_inspector_show(webkit_web_view_get_inspector(n_->view.get()));
}

void WebWindow::Native::toggleDevTools() {
  if (closed) return;
  auto* inspector = webkit_web_view_get_inspector(view.get());
  // The inspector has a web view of its own only while it is open, so a null here means it is
  // closed.
  if (webkit_web_inspector_get_web_view(inspector)) webkit_web_inspector_close(inspector);
  else webkit_web_inspector_show(inspector);
}

void WebWindow::emit(long long channel, const boost::json::value& event) {
  if (!n_->showsShellPage()) return;
  // Serialized JSON is also a JavaScript expression, so it goes in unquoted: channel 7 with
  // {"a":1} becomes window.ferrovexShell._emit(7, {"a":1}).
  const auto script = "window.ferrovexShell._emit(" + std::to_string(channel) + ", " + boost::json::serialize(event) + ")";
  webkit_web_view_evaluate_javascript(n_->view.get(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

WebWindow::Native& WebWindow::native() { return *n_; }

}  // namespace fx::shell::platform
