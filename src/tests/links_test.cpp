// Link interception: which clicks leave for the system's handler and which stay in the window.
#include "support/shell_harness.h"
#include "support/web_server.h"

#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {

TEST(Links, ExternalTargetsGoToTheOpenerEverythingElseStays) {
  WebServer outside;
  outside.set("/outside", {200, "<!doctype html><title>outside</title>"});
  ShellHarness h(Files{{"/index.html", R"html(<!doctype html><title>links</title>
    <a id="https-blank" href="https://example.com/docs" target="_blank">docs</a>
    <a id="mailto-blank" href="mailto:garage@example.com" target="_blank">mail</a>
    <a href="https://example.com/nested" target="_blank"><span id="nested">nested</span></a>
    <a id="tel" href="tel:+15145550100">call</a>
    <a id="in-app" href="/invoices">invoices</a>
    <a id="outside" href=")html" + outside.base() + R"html(/outside">outside</a>
    <a id="javascript-blank" href="javascript:void(0)" target="_blank">js</a>
    <a id="file-blank" href="file:///etc/passwd" target="_blank">file</a>
    <a id="no-href" target="_blank">nothing</a>
    <a id="cancelled" href="https://example.com/cancelled" target="_blank">cancelled</a>
    <script>
      document.getElementById('cancelled').addEventListener('click', (e) => e.preventDefault());
      window.click = (id, init) => document.getElementById(id).dispatchEvent(
        new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...init }));
    </script>)html"}});
  h.waitLoaded();

  struct Case {
    const char* id;
    const char* init;
    const char* opens;  // nullptr: stays in the window
  };
  const Case cases[] = {
      {"https-blank", "{}", "https://example.com/docs"},
      {"mailto-blank", "{}", "mailto:garage@example.com"},
      {"nested", "{}", "https://example.com/nested"},
      {"tel", "{shiftKey: true}", "tel:+15145550100"},
      {"tel", "{ctrlKey: true}", "tel:+15145550100"},
      {"https-blank", "{metaKey: true}", nullptr},
      {"https-blank", "{altKey: true}", nullptr},
      {"https-blank", "{button: 1}", nullptr},
      {"cancelled", "{}", nullptr},
      {"javascript-blank", "{}", nullptr},
      {"file-blank", "{}", nullptr},
      {"no-href", "{}", nullptr},
      {"tel", "{}", nullptr},  // no target, no modifier
  };
  // What a click handed to the opener: a URL opened through the bridge afterwards marks the end.
  const auto openedBy = [&](const std::string& id, const std::string& init, const std::string& waitFor) {
    h.forgetOpened();
    h.js("window.click('" + id + "', " + init + ")");
    if (!waitFor.empty()) h.waitLoaded(waitFor);
    h.js("await window.ferrovexShell.invoke('open_url', {url: 'https://marker.test/'})");
    pumpFor(100ms);
    auto opened = h.opened(1);
    std::erase(opened, "https://marker.test/");
    return opened;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(openedBy(c.id, c.init, ""), c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{})
        << c.id << " " << c.init;
    EXPECT_EQ(h.uri(), "ferrovex://localhost/index.html") << c.id << " " << c.init;
  }

  // A Ctrl+click on an in-app link stays in the window (and navigates there).
  EXPECT_TRUE(openedBy("in-app", "{ctrlKey: true}", "ferrovex://localhost/invoices").empty());

  // A plain click on an outside link without a target navigates the window itself.
  h.forgetOpened();
  h.js("window.click('outside', {})");
  h.waitLoaded(outside.base());
  EXPECT_EQ(h.uri(), outside.base() + "/outside");
  pumpFor(100ms);
  EXPECT_TRUE(h.opened(0).empty());
}

}  // namespace
}  // namespace fx::shell::test
