#include "integrations/mail/transport.h"

#include "core/ids.h"
#include "core/time.h"

#include <curl/curl.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace fx::mail {
namespace fs = std::filesystem;
namespace {

std::string addressOf(const std::string& from) {
  const auto lt = from.find('<');
  const auto gt = from.find('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt) return from.substr(lt, gt - lt + 1);
  return "<" + from + ">";
}

class OutboxTransport : public Transport {
 public:
  OutboxTransport(fs::path dir, std::string from) : dir_(std::move(dir)), from_(std::move(from)) {
    fs::create_directories(dir_);
  }
  void deliver(const Message& m, const std::string& messageId) override {
    const auto now = nowMs();
    const auto name = std::to_string(now) + "-" + newUuid() + ".eml";
    const auto tmp = dir_ / ("." + name + ".tmp");
    {
      std::ofstream out(tmp, std::ios::binary);
      out << renderEml(m, from_, messageId, now);
      out.flush();
      if (!out) throw std::runtime_error("could not write the outbox file");
    }
    fs::rename(tmp, dir_ / name);  // readers never see a half-written message
  }

 private:
  fs::path dir_;
  std::string from_;
};

class SmtpTransport : public Transport {
 public:
  SmtpTransport(std::string url, std::string from) : url_(std::move(url)), from_(std::move(from)) {}
  void deliver(const Message& m, const std::string& messageId) override {
    const std::string payload = renderEml(m, from_, messageId, nowMs());
    std::size_t offset = 0;
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("could not start the mail client");
    curl_slist* rcpt = curl_slist_append(nullptr, addressOf(m.to).c_str());
    const auto from = addressOf(from_);
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, url_.starts_with("smtps://") ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    struct Ctx { const std::string* p; std::size_t* off; } ctx{&payload, &offset};
    curl_easy_setopt(curl, CURLOPT_READDATA, &ctx);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* userp) -> size_t {
      auto* c = static_cast<Ctx*>(userp);
      const auto left = c->p->size() - *c->off;
      const auto len = std::min(left, size * n);
      std::memcpy(buf, c->p->data() + *c->off, len);
      *c->off += len;
      return len;
    });
    const auto rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    // The URL may hold credentials: report the failure without it.
    if (rc != CURLE_OK) throw std::runtime_error(std::string("SMTP delivery failed: ") + curl_easy_strerror(rc));
  }

 private:
  std::string url_;
  std::string from_;
};

}  // namespace

std::unique_ptr<Transport> makeTransport(const std::string& setting, const fs::path& dataDir, const std::string& from) {
  if (setting == "outbox" || setting.empty()) return std::make_unique<OutboxTransport>(dataDir / "outbox", from);
  if (setting.starts_with("smtp://") || setting.starts_with("smtps://"))
    return std::make_unique<SmtpTransport>(setting, from);
  throw std::invalid_argument("mail: expected outbox, smtp://... or smtps://...");
}

}  // namespace fx::mail
