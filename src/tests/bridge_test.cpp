// The bridge: a fixed list of commands, answered only for the shell's own pages.
#include "platform/gtk/native.h"
#include "support/shell_harness.h"
#include "support/web_server.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {
namespace json = boost::json;

// Runs `call` in the page and answers the rejection's message ("" when it resolved).
std::string refusal(ShellHarness& h, const std::string& call) {
  // The await sits inside the try, so a rejected promise lands in the catch, whether it carries an
  // Error or a plain string. `call` is pasted in as source text and must be a single JavaScript
  // expression. An empty rejection message would look the same as success.
  return std::string(h.js("try { await " + call + "; return ''; } catch (e) { return String(e.message ?? e); }").as_string());
}

// Tries the bridge from three places: the shell's own page, a frame of another origin inside it,
// and a page of another origin that fills the window.
TEST(Bridge, AnswersOnlyTheShellsOwnPages) {
  WebServer other;  // another origin: http://127.0.0.1:PORT
  // The frame posts to the raw WebKit message handler, since the shell's wrapper object is not
  // expected there. It tries an empty token, recorded under 'none', and a wrong one, recorded
  // under its own text, then sends both outcomes to the embedding page.
  other.set("/frame", {200, R"(<script>
    (async () => {
      const results = { bridge: typeof window.ferrovexShell };
      for (const token of ['', 'a guess']) {
        try {
          await window.webkit.messageHandlers.ferrovex.postMessage({ command: 'show_window', args: {}, token });
          results[token || 'none'] = 'answered';
        } catch (e) {
          results[token || 'none'] = String(e.message ?? e);
        }
      }
      parent.postMessage(results, '*');
    })();
  </script>)"});
  other.set("/page", {200, "<!doctype html><title>elsewhere</title>"});

  // The shell's page embeds a frame of the other origin (the policy is widened for this test only).
  ShellHarness h(Files{{"/index.html", "<!doctype html><script>window.frameResults = new Promise((r) => "
                                  "addEventListener('message', (e) => r(e.data)));</script><iframe src='" +
                                      other.base() + "/frame'></iframe>"}},
                 [](ShellSettings& s) { s.contentSecurityPolicy = "default-src 'self' 'unsafe-inline' http://127.0.0.1:*"; });
  h.waitLoaded();

  // The same page gets one command refused by its name and the other accepted, so the refusal
  // comes from the command list and not from the origin.
  EXPECT_EQ(refusal(h, "window.ferrovexShell.invoke('read_file', {path: '/etc/passwd'})"), "unknown command `read_file`");
  EXPECT_EQ(refusal(h, "window.ferrovexShell.invoke('show_window')"), "");

  // The entry page sets up this promise in a script placed before the iframe, so the frame's
  // message cannot arrive before the listener exists.
  const auto frame = h.js("return await window.frameResults");
  const std::string refused = "the shell answers only its own pages (ferrovex://localhost)";
  EXPECT_EQ(frame.at("bridge"), json::value("undefined"));
  EXPECT_EQ(frame.at("none"), json::value(refused));
  EXPECT_EQ(frame.at("a guess"), json::value(refused));

  // A page of another origin in the window itself is refused even with the real token.
  const auto token = h.window().native().token;
  // This replaces the shell's page in the same view. The token had to be read from Native, because
  // the new page has no wrapper object to supply it.
  webkit_web_view_load_uri(h.webView(), (other.base() + "/page").c_str());
  h.waitLoaded(other.base());
  EXPECT_EQ(h.js("return typeof window.ferrovexShell"), json::value("undefined"));
  // Command, arguments and token are the ones a shell page would send, which leaves the page's
  // origin as the only reason for refusal.
  EXPECT_EQ(refusal(h, "window.webkit.messageHandlers.ferrovex.postMessage({command: 'show_window', args: {}, token: '" +
                           token + "'})"),
            refused);
}

// Checks both sides of the filter: links that must be refused with some message, and links that
// must resolve and reach the opener unchanged.
TEST(Bridge, OpenUrlPassesOnlyExternalLinksToTheOpener) {
  ShellHarness h(Files{{"/index.html", "<!doctype html><title>t</title>"}});
  h.waitLoaded();
  // Covers local files, script URLs, the shell's own scheme, a network share and text that does
  // not parse. Only a non-empty refusal is required, so the wording may differ between them.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ferrovex://localhost/index.html", "smb://host/share",
                          "not a url"})
    EXPECT_NE(refusal(h, std::string("window.ferrovexShell.invoke('open_url', {url: '") + url + "'})"), "") << url;
  EXPECT_EQ(refusal(h, "window.ferrovexShell.invoke('open_url', {})"), "open_url needs a url");

  const std::vector<std::string> external = {"https://ferrovex.app/download", "http://127.0.0.1:8080/x",
                                             "mailto:garage@example.com", "tel:+15145550100"};
  for (const auto& url : external) EXPECT_EQ(refusal(h, "window.ferrovexShell.invoke('open_url', {url: '" + url + "'})"), "");
  // Both lists are sorted before the comparison, so the order in which links reach the opener does
  // not matter.
  auto opened = h.opened(external.size());
  std::sort(opened.begin(), opened.end());
  auto expected = external;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);
}

// Runs the shell twice on one data folder and once on another, to show which storage is kept and
// where it lives.
TEST(Pages, DeepLinksOpenTheEntryPageAndStorageLastsAcrossRuns) {
  const Files files = {{"/index.html", "<!doctype html><title>entry</title>"}};
  // Declared before the harnesses, so it is destroyed after those that use its path.
  TempDir data;
  const auto sameData = [&](ShellSettings& s) { s.dataDir = data.path(); };
  {
    // The inner block destroys this harness before `again` opens the same folder, standing in for
    // the program's exit and next start.
    ShellHarness h(files, sameData);
    h.waitLoaded();
    // No file has this path, so the entry page's title must appear while location.pathname keeps
    // the deep path for the page's own routing.
    const std::string deep = "ferrovex://localhost/customers/0190a3c4-5b6d-7e8f-9a0b-1c2d3e4f5a6b";
    webkit_web_view_load_uri(h.webView(), deep.c_str());
    h.waitLoaded(deep);
    EXPECT_EQ(h.js("return [document.title, location.pathname]"),
              json::parse(R"(["entry", "/customers/0190a3c4-5b6d-7e8f-9a0b-1c2d3e4f5a6b"])"));
    h.js("localStorage.setItem('userPreferences', '{\"theme\":\"dark\"}'); sessionStorage.setItem('tab', '1')");
    // Confirms that the session value really was written; otherwise the null expected in the
    // second run would prove nothing.
    EXPECT_EQ(h.js("return sessionStorage.getItem('tab')"), json::value("1"));
  }
  ShellHarness again(files, sameData);
  again.waitLoaded();
  EXPECT_EQ(again.js("return [localStorage.getItem('userPreferences'), sessionStorage.getItem('tab')]"),
            json::parse(R"(["{\"theme\":\"dark\"}", null])"));
  // Without `sameData` the stored preference must be missing, which shows that the value above
  // came from the data folder.
  ShellHarness elsewhere(files);  // another data folder knows nothing of it
  elsewhere.waitLoaded();
  EXPECT_TRUE(elsewhere.js("return localStorage.getItem('userPreferences')").is_null());
}

TEST(Pages, TheContentSecurityPolicyHolds) {
  WebServer local;
  // The same address serves both the fetch and the image below, so only the kind of use can
  // explain why one is allowed and the other is not.
  local.set("/ok", {200, "ok", "text/plain"});
  ShellHarness h(Files{{"/index.html", "<!doctype html><title>t</title>"}});
  h.waitLoaded();
  // Plain HTTP to a local server is allowed for requests, not for images; scripts from elsewhere are not.
  const auto violations = h.js(R"(
    const seen = [];
    document.addEventListener('securitypolicyviolation', (e) => seen.push(e.effectiveDirective));
    await fetch(')" + local.base() + R"(/ok', { mode: 'no-cors' });
    const img = new Image(); img.src = ')" + local.base() + R"(/ok';
    const script = document.createElement('script'); script.src = 'https://example.invalid/x.js'; document.head.append(script);
    await new Promise((r) => setTimeout(r, 300));
    return seen.sort();)");
  // The list must match exactly. A blocked fetch would reject and break the script, so its success
  // is tested too. The names are sorted because the two events may come in either order, and the
  // 300 ms pause gives them time to arrive. The script's host need not exist, as the policy stops
  // the load before any request is made.
  EXPECT_EQ(violations, json::parse(R"(["img-src", "script-src-elem"])"));
}

}  // namespace
}  // namespace fx::shell::test
