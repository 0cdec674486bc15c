#include "platform/event_loop.h"

#include "platform/gtk/gobject.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

extern "C" void ferrovex_icons_register_resource(void);  // generated from icons/icons.gresource.xml.in

namespace fx::shell::platform {
namespace {

GMainLoop* mainLoop() {
  static GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  return loop;
}

}  // namespace

void initialise(const std::string& identifier, const std::string& name) {
  g_set_prgname(identifier.c_str());
  g_set_application_name(name.c_str());
  if (!gtk_init_check()) throw Fatal("error while running the application: the display could not be opened");
  // The program's icon, compiled in under the identifier's name, for every window.
  ferrovex_icons_register_resource();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), "/app/ferrovex/icons");
  gtk_window_set_default_icon_name(identifier.c_str());
}

void run() {
  // Asked to stop (session end, Ctrl+C, kill): leave the loop, so the window and its web processes
  // close as they do when the user closes the window.
  const auto onSignal = [](gpointer) -> gboolean {
    quit();
    return G_SOURCE_CONTINUE;
  };
  const guint term = g_unix_signal_add(SIGTERM, onSignal, nullptr);
  const guint interrupt = g_unix_signal_add(SIGINT, onSignal, nullptr);
  g_main_loop_run(mainLoop());
  g_source_remove(term);
  g_source_remove(interrupt);
}

void quit() { g_main_loop_quit(mainLoop()); }

void post(std::function<void()> work) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void openUrl(const std::string& url, const std::string& command) {
  gtk::OwnedError error;
  GError* e = nullptr;
  if (command.empty()) {
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, &e);
  } else {
    const char* argv[] = {command.c_str(), url.c_str(), nullptr};
    g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &e);
  }
  error.reset(e);
  if (error) throw std::runtime_error("could not open " + url + ": " + error->message);
}

}  // namespace fx::shell::platform
