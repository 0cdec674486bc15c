// The main window: hidden until the interface asks, its size limits, developer tools, set-up and close.
#include "app/build_config.h"
#include "app/settings.h"
#include "platform/event_loop.h"
#include "platform/gtk/native.h"
#include "support/shell_harness.h"
#include "support/window_system.h"

#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {

// A page that shows the window only when told to, then fails the way a broken interface would.
const Files kPage = {{"/index.html", R"(<!doctype html><title>t</title><script>
  window.boot = () => setTimeout(() => {
    window.ferrovexShell.invoke('show_window');
    throw new Error('the interface failed to start');
  });
</script>)"}};

TEST(Window, HiddenUntilShowWindowThenVisibleEvenWhenTheInterfaceFails) {
  ShellHarness h(kPage);
  h.waitLoaded();
  // An absence cannot be waited for, so events are handled for a while to give a window shown by
  // mistake time to appear.
  pumpFor(300ms);
  EXPECT_FALSE(h.window().visible());
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(h.gtkWindow())));

  // boot() only schedules its work with setTimeout, so this call returns before the page throws
  // and the error stays uncaught in the page instead of failing the call.
  h.js("window.boot()");
  EXPECT_TRUE(pumpUntil([&] { return h.window().visible(); }));
  // Showing again changes nothing and still answers.
  EXPECT_TRUE(h.js("return await window.ferrovexShell.invoke('show_window')").is_null());
  EXPECT_TRUE(h.window().visible());
  EXPECT_STREQ(gtk_window_get_title(h.gtkWindow()), "Ferrovex");
}

TEST(Window, CannotBeMadeSmallerThan800By600) {
  ShellHarness h(kPage);
  h.waitLoaded();
  h.window().show();
  ASSERT_TRUE(pumpUntil([&] { return h.window().visible(); }));
  auto* widget = GTK_WIDGET(h.gtkWindow());
  // Waits for the starting size of 1280 × 800, so the attempt to shrink begins from a finished
  // layout.
  EXPECT_TRUE(pumpUntil([&] { return gtk_widget_get_width(widget) == 1280 && gtk_widget_get_height(widget) == 800; }));

  // Asks for a size below both limits; the queued resize makes GTK lay the window out again.
  gtk_window_set_default_size(h.gtkWindow(), 300, 200);
  gtk_widget_queue_resize(widget);
  pumpFor(300ms);
  EXPECT_GE(gtk_widget_get_width(widget), 800);
  EXPECT_GE(gtk_widget_get_height(widget), 600);
  int minWidth = 0, minHeight = 0;
  // GTK treats the size request as the lower bound. It is checked separately because the measured
  // size also depends on the window system.
  gtk_widget_get_size_request(widget, &minWidth, &minHeight);
  EXPECT_EQ(minWidth, 800);
  EXPECT_EQ(minHeight, 600);
}

TEST(Window, DeveloperToolsAtStartWithFerrovexDebugAndOnCtrlShiftI) {
  struct Case {
    const char* value;  // nullptr: unset
    bool opens;
  };
  // A variable that is set but empty still turns the tools on, while bytes that are not valid
  // UTF-8 leave them off.
  const Case cases[] = {{nullptr, false}, {"1", true}, {"", true}, {"\xff\xfe", false}};
  for (const auto& c : cases) {
    if (c.value) setenv("FERROVEX_DEBUG", c.value, 1);
    else unsetenv("FERROVEX_DEBUG");
    EXPECT_EQ(programSettings().debug, c.opens) << (c.value ? c.value : "(unset)");
  }
  // The environment belongs to the whole process, so the last value must not reach later tests.
  unsetenv("FERROVEX_DEBUG");

  ShellHarness debug(kPage, [](ShellSettings& s) { s.debug = true; });
  EXPECT_TRUE(pumpUntil([&] { return debug.devToolsOpen(); }));

  ShellHarness plain(kPage);
  plain.waitLoaded();
  pumpFor(200ms);
  EXPECT_FALSE(plain.devToolsOpen());
  const auto press = [&](const char* init) {
    // An event dispatched by script reaches the listeners in the page, so this tests the shortcut
    // as the page handles it and not a key press through GTK.
    plain.js(std::string("window.dispatchEvent(new KeyboardEvent('keydown', ") + init + "))");
  };
  press("{code: 'KeyI', key: 'I', ctrlKey: true}");  // not the chord
  pumpFor(200ms);
  EXPECT_FALSE(plain.devToolsOpen());
  press("{code: 'KeyI', key: 'I', ctrlKey: true, shiftKey: true}");
  EXPECT_TRUE(pumpUntil([&] { return plain.devToolsOpen(); }));
  // The same chord closes the tools again.
  press("{code: 'KeyI', key: 'I', ctrlKey: true, shiftKey: true}");
  EXPECT_TRUE(pumpUntil([&] { return !plain.devToolsOpen(); }));
}

TEST(Window, CarriesTheProgramIcon) {
  // The identifier's data is compared as a C string, so it has to end in a null character.
  EXPECT_STREQ(gtk_window_get_default_icon_name(), build::kIdentifier.data());
  ShellHarness h(kPage);
  h.waitLoaded();
  h.window().show();
  ASSERT_TRUE(pumpUntil([&] { return h.window().visible(); }));
  std::vector<std::pair<long, long>> sizes;
  // The icon property may arrive later than the window becomes visible. The condition stores each
  // reading in `sizes`, so the check below uses the first one that is not empty.
  EXPECT_TRUE(pumpUntil([&] { return !(sizes = windowIconSizes(h.gtkWindow())).empty(); }));
  EXPECT_TRUE(std::ranges::find(sizes, std::pair<long, long>{128, 128}) != sizes.end());
}

TEST(Window, SetUpNeedsTheMainWindowAndClosingEndsTheProgram) {
  // Construction itself must throw: with the window labelled "other" there is no main window to
  // set up.
  EXPECT_THROW(ShellHarness(kPage, [](ShellSettings& s) { s.window.label = "other"; }), platform::Fatal);

  ShellHarness h(kPage);
  h.waitLoaded();
  h.window().show();
  ASSERT_TRUE(pumpUntil([&] { return h.window().visible(); }));
  EXPECT_FALSE(h.shell().ended());
  gtk_window_close(h.gtkWindow());
  EXPECT_TRUE(pumpUntil([&] { return h.shell().ended().has_value(); }));
  // The end is already recorded when run() is called, so it must answer the reason instead of
  // waiting for another one.
  EXPECT_EQ(h.shell().run(), Shell::Exit::closed);
}

}  // namespace
}  // namespace fx::shell::test
