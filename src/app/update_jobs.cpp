/*
 * Runs update checks and installations on worker threads and answers the page from the event loop.
 * A check that finds an update stores it under a new rid, and the page passes that rid back to
 * install or close it. Workers never touch the table of open updates: they post their result, and
 * the posted step changes the table and settles the call. Options are validated before a worker
 * starts, so errors there are thrown to the dispatcher while it can still reject the call.
 */
#include "app/update_jobs.h"

#include "platform/event_loop.h"
#include "updater/update_error.h"

#include <boost/json.hpp>

namespace fx::shell {
namespace json = boost::json;
using platform::BridgeCall;
using updater::UpdateError;

namespace {

// The request options every updater command accepts.
updater::HttpOptions httpOptions(const json::object& args) {
  updater::HttpOptions o;
  if (const auto* headers = args.if_contains("headers")) {
    if (!headers->is_object()) throw UpdateError("`headers` must be an object");
    for (const auto& [name, value] : headers->as_object()) {
      const std::string n(name);
      // A colon in the name or a line break in either part would change how the joined "name:
      // value" line is read, so such headers are refused.
      if (!value.is_string() || n.empty() || n.find_first_of(":\r\n") != std::string::npos ||
          value.as_string().find_first_of("\r\n") != json::string::npos)
        throw UpdateError("the header `" + n + "` is not a valid header");
      o.headers.push_back(n + ": " + std::string(value.as_string()));
    }
  }
  if (const auto* timeout = args.if_contains("timeout")) {
    // Anything but a number becomes -1 and fails the same check as zero and negative values.
    const auto ms = timeout->is_number() ? timeout->to_number<double>() : -1.0;
    if (ms <= 0) throw UpdateError("`timeout` must be a positive number of milliseconds");
    o.timeout = std::chrono::milliseconds(static_cast<long long>(ms));
  }
  if (const auto* proxy = args.if_contains("proxy")) {
    if (!proxy->is_string()) throw UpdateError("`proxy` must be a URL");
    o.proxy = std::string(proxy->as_string());
  }
  return o;
}

json::value describe(long long rid, const updater::Update& u) {
  boost::system::error_code ec;
  // The error code form does not throw; if the stored text cannot be parsed, rawJson is null and
  // the other fields are still sent.
  auto raw = json::parse(u.release.rawJson, ec);
  return json::object{{"rid", rid},
                      {"available", true},
                      {"currentVersion", u.currentVersion},
                      {"version", u.release.version},
                      {"date", u.release.pubDate.empty() ? json::value(nullptr) : json::value(u.release.pubDate)},
                      {"body", u.release.notes.empty() ? json::value(nullptr) : json::value(u.release.notes)},
                      {"rawJson", ec ? json::value(nullptr) : std::move(raw)}};
}

}  // namespace

UpdateJobs::~UpdateJobs() {
  // Set before joining, since the transfers hold a pointer to this flag. Joining first could wait
  // for a whole download, and leaving without joining would let workers use a destroyed object.
  cancel_ = true;
  for (auto& w : workers_) w.thread.join();
}

void UpdateJobs::spawn(std::function<void()> work) {
  // Clears out finished workers first, so the list does not grow with each call. Their flag is set
  // as the last step of the thread, so the join hardly waits.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
  // The flag is shared between the thread and its list entry, so it stays valid even when entries
  // move or are erased.
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({std::thread([work = std::move(work), done] {
                        work();
                        *done = true;
                      }),
                      done});
}

const updater::Update& UpdateJobs::update(const json::object& args) const {
  const auto* rid = args.if_contains("rid");
  // A missing rid, one that is not a number and one that is unknown all end in the same error.
  const auto it = rid && rid->is_number() ? updates_.find(rid->to_number<long long>()) : updates_.end();
  if (it == updates_.end()) throw UpdateError("no update with this `rid` is open");
  return it->second;
}

void UpdateJobs::check(BridgeCall& call) {
  updater::CheckOptions options;
  options.http = httpOptions(call.args);
  options.http.cancel = &cancel_;
  if (const auto* target = call.args.if_contains("target"); target && target->is_string())
    options.target = std::string(target->as_string());
  if (const auto* down = call.args.if_contains("allowDowngrades"); down && down->is_bool() && down->as_bool())
    throw UpdateError("downgrades are not allowed");

  spawn([this, alive = std::weak_ptr<char>(alive_), options, call = std::move(call)]() mutable {
    std::optional<updater::Update> found;
    std::string error;
    try {
      found = updater::check(config_, options);
    } catch (const std::exception& e) {
      error = e.what();
    }
    platform::post([this, alive, found = std::move(found), error, call = std::move(call)] {
      // The step may run after this object is gone, so the weak pointer is tested before any
      // member is used.
      if (!alive.lock()) return;
      if (!error.empty()) return call.reject(error);
      if (!found) return call.resolve(nullptr);
      // Numbers are handed out on the loop, so two checks that finish together still get different
      // ones.
      const auto rid = nextRid_++;
      updates_.emplace(rid, *found);
      call.resolve(describe(rid, *found));
    });
  });
}

void UpdateJobs::downloadAndInstall(BridgeCall& call, platform::WebWindow& window) {
  const auto& chosen = update(call.args);
  auto http = httpOptions(call.args);
  http.cancel = &cancel_;
  // Zero means that the page gave no progress channel, and events are then dropped.
  long long channel = 0;
  if (const auto* p = call.args.if_contains("onProgress"); p && p->is_object())
    if (const auto* id = p->as_object().if_contains("channel"); id && id->is_number()) channel = id->to_number<long long>();

  const auto rid = call.args.at("rid").to_number<long long>();
  const std::weak_ptr<char> alive = alive_;
  // Progress goes to the page from the loop, in the order the transfer reports it.
  const auto send = [alive, &window, channel](json::object event) {
    if (!channel) return;
    platform::post([alive, &window, channel, event = std::move(event)] {
      // The window is held by reference; the shell destroys its windows after the updater, so a
      // live updater means a live window.
      if (alive.lock()) window.emit(channel, event);
    });
  };
  updater::HttpProgress progress;
  progress.started = [send](std::optional<std::uint64_t> length) {
    send({{"event", "Started"}, {"data", {{"contentLength", length ? json::value(*length) : json::value(nullptr)}}}});
  };
  progress.chunk = [send](std::size_t n) { send({{"event", "Progress"}, {"data", {{"chunkLength", n}}}}); };
  progress.finished = [send] { send({{"event", "Finished"}}); };

  // The worker takes its own copy of the update, because the page may close the rid, and so erase
  // the entry, while the download runs.
  spawn([this, alive, update = chosen, rid, http, progress, call = std::move(call)]() mutable {
    std::string error;
    try {
      updater::downloadAndInstall(config_, update, http, progress);
    } catch (const std::exception& e) {
      error = e.what();
    }
    platform::post([this, alive, rid, error, call = std::move(call)] {
      if (!alive.lock()) return;
      // On failure the entry stays open, so the page can try again with the same rid; only success
      // erases it.
      if (!error.empty()) return call.reject(error);
      updates_.erase(rid);
      call.resolve(nullptr);
    });
  });
}

void UpdateJobs::close(BridgeCall& call) {
  // Called for its check alone: it throws for an unknown rid, so the lines below run only for an
  // open one.
  update(call.args);
  updates_.erase(call.args.at("rid").to_number<long long>());
  call.resolve(nullptr);
}

}  // namespace fx::shell
