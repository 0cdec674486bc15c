#pragma once
// The GTK and WebKit objects behind one WebWindow.
#include "platform/gtk/gobject.h"
#include "platform/web_window.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

namespace fx::shell::platform {

struct WebWindow::Native {
  WebOptions options;
  std::string token;  // known only to the bridge script of the shell's own pages
  gtk::Ref<WebKitWebContext> context;
  gtk::Ref<WebKitNetworkSession> session;
  gtk::Ref<WebKitUserContentManager> content;
  gtk::Ref<GtkWindow> window;
  gtk::Ref<WebKitWebView> view;
  std::vector<std::unique_ptr<gtk::Connection>> connections;
  // The choices of the last print dialog (printer, paper, copies), offered again by the next one.
  gtk::Ref<GtkPrintSettings> printSettings;
  gtk::Ref<GtkPageSetup> pageSetup;
  bool closed = false;

  // Whether the page now in the web view belongs to the shell's own origin.
  bool showsShellPage() const;
  void toggleDevTools();
};

namespace gtk {
// The shell's scheme on this window's web context (scheme.cpp).
void registerScheme(WebWindow::Native& n);
// The bridge's message handlers and the page scripts (bridge.cpp).
void installBridge(WebWindow::Native& n);
}  // namespace gtk

}  // namespace fx::shell::platform
