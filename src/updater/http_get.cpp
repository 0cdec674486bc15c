/*
 * Performs one blocking GET with libcurl and returns the status with the whole body held in
 * memory. httpGet keeps the transfer's state on its stack, and curl calls back into onData and
 * onTick with a pointer to it while the request runs. Answers with any status are returned to the
 * caller, while failures of the transfer itself are thrown as UpdateError.
 */
#include "updater/http_get.h"

#include "updater/update_error.h"

#include <curl/curl.h>

#include <memory>

namespace fx::shell::updater {
namespace {

struct Transfer {
  CURL* curl;
  std::string body;
  const HttpProgress* progress;
  const std::atomic<bool>* cancel;
  bool started = false;
  bool success = false;  // a 2xx answer: only its body is reported as progress
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const auto n = size * count;
  // By the first piece of body the headers have been read, so status and length are known. An
  // answer without a body never gets here, so `success` stays false and no progress is reported.
  if (!t.started) {
    t.started = true;
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.success = status >= 200 && status < 300;
    // curl gives -1 for an unknown length, which is passed on as an empty optional.
    if (t.success && t.progress->started)
      t.progress->started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
  t.body.append(data, n);
  if (t.success && t.progress->chunk) t.progress->chunk(n);
  // Any other number would make curl abort the transfer as a write error.
  return n;
}

int onTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<Transfer*>(user)->cancel;
  // A nonzero result makes curl abort, so a cancelled request ends in httpGet as an UpdateError.
  // Without a flag the request cannot be cancelled.
  return cancel && cancel->load() ? 1 : 0;
}

}  // namespace

HttpAnswer httpGet(const std::string& url, const std::string& accept, const HttpOptions& options,
                   const HttpProgress& progress) {
  // A static local is initialised once even when several threads arrive together, so the global
  // set-up runs a single time.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(ready ? curl_easy_init() : nullptr, curl_easy_cleanup);
  if (!curl) throw UpdateError("the HTTP client could not start");

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  // curl_slist_append returns the head of the list it was given. Releasing first keeps reset from
  // freeing the list that is being extended.
  headers.reset(curl_slist_append(headers.release(), ("Accept: " + accept).c_str()));
  for (const auto& h : options.headers) headers.reset(curl_slist_append(headers.release(), h.c_str()));

  // curl stores only pointers to this, the error buffer and the header list, so all three must
  // live until the request has finished.
  Transfer t{curl.get(), {}, &progress, options.cancel};
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "ferrovex-updater");
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // Progress callbacks are off by default, and onTick would not run without this.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onTick);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Without a timeout only connecting is limited, to 30 seconds, and a long download may take its
  // time.
  if (options.timeout) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout->count()));
  if (!options.proxy.empty()) curl_easy_setopt(c, CURLOPT_PROXY, options.proxy.c_str());
  if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());

  // Not every failure fills the buffer, so curl's general text for the code stands in when it is
  // empty.
  if (const auto rc = curl_easy_perform(c); rc != CURLE_OK)
    throw UpdateError("the request to " + url + " failed: " + (error[0] ? error : curl_easy_strerror(rc)));
  HttpAnswer answer;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(t.body);
  if (t.success && progress.finished) progress.finished();
  return answer;
}

}  // namespace fx::shell::updater
