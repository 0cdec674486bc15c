/*
 * Gives tests a client that adds each path to a fixed base and returns status, headers and body
 * together. The verb helpers all lead to request(), while file uploads take their own way.
 */
#pragma once
// A small blocking HTTP client for tests (libcurl), keeping its connection alive between calls.
#include <boost/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace fx::test {

struct HttpResult {
  long status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  boost::json::value json() const;
  std::string header(const std::string& lowerName) const;
};

// Owns a libcurl handle that the destructor releases, so copying is forbidden: two copies would
// free it twice.
class HttpClient {
 public:
  explicit HttpClient(std::string base);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Headers are whole "Name: value" lines. A body without a Content-Type line is sent as JSON.
  HttpResult request(const std::string& method, const std::string& path, const std::string& body = {},
                     std::vector<std::string> headers = {});
  HttpResult get(const std::string& path, std::vector<std::string> headers = {}) { return request("GET", path, {}, std::move(headers)); }
  HttpResult post(const std::string& path, const boost::json::value& body, std::vector<std::string> headers = {});
  HttpResult put(const std::string& path, const boost::json::value& body, std::vector<std::string> headers = {});
  HttpResult patch(const std::string& path, const boost::json::value& body, std::vector<std::string> headers = {});
  HttpResult del(const std::string& path, std::vector<std::string> headers = {}) { return request("DELETE", path, {}, std::move(headers)); }
  // A multipart/form-data POST with one file part.
  HttpResult postFile(const std::string& path, const std::string& field, const std::string& filename,
                      const std::string& bytes, const std::string& contentType, std::vector<std::string> headers = {});

 private:
  std::string base_;
  // The CURL handle, held as void* so that this header need not include curl's.
  void* curl_;
};

}  // namespace fx::test
