// Updates as the interface drives them through the bridge: check, download and install with progress,
// then restart into the installed program.
#include "platform/process.h"
#include "support/minisign_keys.h"
#include "support/shell_harness.h"
#include "support/web_server.h"

#include <sys/wait.h>
#include <unistd.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {
namespace json = boost::json;

// The arguments are pasted into the JSON as they are, so they must not contain quotes or
// backslashes.
std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  return R"({"version":")" + version + R"(","notes":"Faster invoices","pub_date":"2026-03-01T10:00:00Z",)"
         R"("platforms":{"linux-x86_64":{"url":")" + url + R"(","signature":")" + signature + R"("}}})";
}

// Starts the installed program as the restart does, in a child process; answers its exit status.
int relaunchInChild(const std::filesystem::path& program) {
  // The first entry is the program's own name, so a shell script started with these arguments sees
  // only --after-update in `$*`. The marker file is compared with that.
  const char* argv[] = {"ferrovex", "--after-update", nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    platform::relaunch(program, const_cast<char**>(argv));
    // Reached only when relaunch returns. `_exit` ends the child without running the exit handlers
    // it inherited from the test process, and 127 cannot pass for the 0 the test expects.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; -1 lies outside the range of real ones.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UpdateFlow, NothingNewThenARefusedPackageThenAnInstalledOneAndARelaunch) {
  TestCa ca;
  WebServer server(&ca);
  const MinisignKey key, stranger;
  TempDir install;
  const auto program = install / "ferrovex";
  // This is what the endpoint template below becomes for linux, x86_64 and 0.46.0. The server
  // looks replies up by the exact path, so the two must stay in step.
  const std::string endpoint = "/api/updates/linux/x86_64/0.46.0";

  ShellHarness h(Files{{"/index.html", "<!doctype html><title>t</title>"}}, [&](ShellSettings& s) {
    s.updater.endpoint = server.base() + "/api/updates/{{target}}/{{arch}}/{{current_version}}";
    s.updater.publicKey = key.publicKeyBase64();
    s.updater.caFile = ca.caFile();
    s.updater.installedProgram = program;
  });
  h.waitLoaded();
  const auto call = [&](const std::string& js) { return h.js("return await window.ferrovexShell.invoke(" + js + ")"); };
  // Answers the error's message, or an empty text when the call succeeds, so comparing with ""
  // tells whether the call was accepted.
  const auto refusal = [&](const std::string& js) {
    return std::string(
        h.js("try { await window.ferrovexShell.invoke(" + js + "); return ''; } catch (e) { return e.message; }").as_string());
  };

  // Nothing installed where the program should be: a restart cannot happen, and says so.
  EXPECT_NE(refusal("'restart'"), "");
  EXPECT_FALSE(h.shell().ended());

  EXPECT_EQ(refusal("'update_check', {allowDowngrades: true}"), "downgrades are not allowed");
  // No check has offered an update yet, so no `rid` can be open, whatever its number.
  EXPECT_EQ(refusal("'update_download_and_install', {rid: 41}"), "no update with this `rid` is open");

  server.set(endpoint, {204, ""});
  EXPECT_TRUE(call("'update_check'").is_null());
  // The version offered equals the running one, so the answer is null just as for the 204 above.
  server.set(endpoint, {200, manifest("0.46.0", server.base() + "/p", "c2ln"), "application/json"});
  EXPECT_TRUE(call("'update_check'").is_null());

  // It exits with 3, so a relaunch that ran the old program would fail the comparison with 0 at
  // the end.
  const std::string oldProgram = "#!/bin/sh\nexit 3\n";
  writeFile(program, oldProgram, true);
  // The new program writes the arguments it was started with into the marker file. The 200000 `#`
  // characters are a comment to the shell and only make the download large.
  const std::string package = "#!/bin/sh\necho \"relaunched $*\" > '" + (install / "marker").string() + "'\n" +
                              std::string(200000, '#') + "\n";
  server.set("/files/ferrovex-0.47.0", {200, package, "application/octet-stream"});

  // Signed with another key: offered, but never installed.
  server.set(endpoint, {200, manifest("0.47.0", server.base() + "/files/ferrovex-0.47.0", stranger.sign(package))});
  auto offered = call("'update_check'");
  EXPECT_EQ(offered.at("version"), json::value("0.47.0"));
  const auto rid = std::to_string(offered.at("rid").as_int64());
  EXPECT_NE(refusal("'update_download_and_install', {rid: " + rid + "}").find("another key"), std::string::npos);
  // The refusal must leave the old program unchanged byte for byte.
  EXPECT_EQ(readFile(program), oldProgram);
  EXPECT_EQ(call("'update_close', {rid: " + rid + "}"), nullptr);

  // Signed with ours: installed, with progress on the channel, then the restart starts the new program.
  server.set(endpoint, {200, manifest("0.47.0", server.base() + "/files/ferrovex-0.47.0", key.sign(package))});
  offered = call("'update_check'");
  EXPECT_EQ(offered.at("available"), json::value(true));
  EXPECT_EQ(offered.at("currentVersion"), json::value("0.46.0"));
  EXPECT_EQ(offered.at("date"), json::value("2026-03-01T10:00:00Z"));
  EXPECT_EQ(offered.at("body"), json::value("Faster invoices"));
  EXPECT_EQ(offered.at("rawJson").at("version"), json::value("0.47.0"));
  // The pause of 100 ms gives progress events that are still on their way time to arrive before
  // the list is returned.
  const auto events = h.js(R"(
    const events = [];
    await window.ferrovexShell.invoke('update_download_and_install',
                                      {rid: )" + std::to_string(offered.at("rid").as_int64()) + R"(, onProgress: (e) => events.push(e)});
    await new Promise((r) => setTimeout(r, 100));
    return events;)").as_array();
  // The smallest complete run is Started, one chunk and Finished.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), json::parse(R"({"event":"Started","data":{"contentLength":)" + std::to_string(package.size()) + "}}"));
  EXPECT_EQ(events.back(), json::parse(R"({"event":"Finished"})"));
  std::size_t received = 0;
  // The first and last events carry no chunk, so the loop covers only those between them. Their
  // lengths must add up to the size of the package, with nothing lost or reported twice.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) received += events[i].at("data").at("chunkLength").as_int64();
  EXPECT_EQ(received, package.size());
  EXPECT_EQ(readFile(program), package);

  EXPECT_EQ(refusal("'restart'"), "");
  // The accepted restart only ends the shell with Exit::relaunch. The test then starts the program
  // itself, in a child, so the test process lives on whatever relaunch does.
  EXPECT_TRUE(pumpUntil([&] { return h.shell().ended() == Shell::Exit::relaunch; }));
  EXPECT_EQ(relaunchInChild(program), 0);
  EXPECT_EQ(readFile(install / "marker"), "relaunched --after-update\n");
}

}  // namespace
}  // namespace fx::shell::test
