/*
 * Sends one HTTP request at a time through libcurl and gathers the answer into a result. JSON
 * calls go through request() and uploads through postFile(); both set up the shared handle and end
 * in perform(). The handle is reset before each call, which clears its options but keeps its open
 * connections, so two threads must not use one client at once. A transfer that fails throws, while
 * a 4xx or 5xx answer is an ordinary result.
 */
#include "support/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace fx::test {

// An empty body is not JSON either, so calling this on a 204 throws.
boost::json::value HttpResult::json() const {
  boost::system::error_code ec;
  auto v = boost::json::parse(body, ec);
  if (ec) throw std::runtime_error("answer is not JSON: " + body.substr(0, 200));
  return v;
}

// The name must be given in lower case, as onHeader() stores it. A missing header and an empty one
// both give an empty string.
std::string HttpResult::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

HttpClient::HttpClient(std::string base) : base_(std::move(base)), curl_(curl_easy_init()) {}
HttpClient::~HttpClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

namespace {
// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// would abort the transfer.
size_t onBody(char* p, size_t size, size_t n, void* userp) {
  static_cast<std::string*>(userp)->append(p, size * n);
  return size * n;
}
// Called for each header line: "Content-Type: image/jpeg" is stored as content-type with
// image/jpeg. The status line and the closing blank line have no colon and are skipped; a repeated
// header keeps its last value.
size_t onHeader(char* p, size_t size, size_t n, void* userp) {
  std::string line(p, size * n);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    auto name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    (*static_cast<std::map<std::string, std::string>*>(userp))[name] = value;
  }
  return size * n;
}
// Sends what is set on the handle, collecting the answer.
HttpResult perform(CURL* c, curl_slist* headers) {
  HttpResult r;
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  // Tests run clients on several threads, where libcurl's use of signals for timeouts would not be
  // safe.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.headers);
  const auto rc = curl_easy_perform(c);
  // Frees the list before the throw below, so it is released on failure too; callers hand it over.
  curl_slist_free_all(headers);
  if (rc != CURLE_OK) throw std::runtime_error(std::string("request failed: ") + curl_easy_strerror(rc));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  return r;
}
}  // namespace

HttpResult HttpClient::request(const std::string& method, const std::string& path, const std::string& body,
                               std::vector<std::string> headers) {
  auto* c = static_cast<CURL*>(curl_);
  curl_easy_reset(c);
  const auto url = base_ + path;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  // Changing the verb alone would leave libcurl waiting for a body that a HEAD answer never has.
  if (method == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (!body.empty()) {
    // libcurl keeps only the pointer, so the body must live until perform() returns. The explicit
    // size lets it contain NUL bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_slist* list = nullptr;
  bool hasType = false;
  for (const auto& h : headers) {
    hasType = hasType || h.rfind("Content-Type:", 0) == 0;
    list = curl_slist_append(list, h.c_str());
  }
  if (!body.empty() && !hasType) list = curl_slist_append(list, "Content-Type: application/json");
  // An empty Expect stops libcurl from announcing a large body and waiting for a 100 Continue
  // before sending it.
  list = curl_slist_append(list, "Expect:");
  return perform(c, list);
}

HttpResult HttpClient::postFile(const std::string& path, const std::string& field, const std::string& filename,
                                const std::string& bytes, const std::string& contentType, std::vector<std::string> headers) {
  auto* c = static_cast<CURL*>(curl_);
  curl_easy_reset(c);
  const auto url = base_ + path;
  curl_mime* mime = curl_mime_init(c);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, field.c_str());
  curl_mime_filename(part, filename.c_str());
  curl_mime_type(part, contentType.c_str());
  curl_mime_data(part, bytes.data(), bytes.size());
  curl_slist* list = nullptr;
  for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
  list = curl_slist_append(list, "Expect:");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  // The form must outlive the transfer; this frees it after perform(), also when that throws.
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> owned(mime, curl_mime_free);
  return perform(c, list);
}

HttpResult HttpClient::post(const std::string& path, const boost::json::value& body, std::vector<std::string> headers) {
  return request("POST", path, boost::json::serialize(body), std::move(headers));
}
HttpResult HttpClient::put(const std::string& path, const boost::json::value& body, std::vector<std::string> headers) {
  return request("PUT", path, boost::json::serialize(body), std::move(headers));
}
HttpResult HttpClient::patch(const std::string& path, const boost::json::value& body, std::vector<std::string> headers) {
  return request("PATCH", path, boost::json::serialize(body), std::move(headers));
}

}  // namespace fx::test
