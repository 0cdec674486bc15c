#pragma once
// Where e-mails go: an outbox folder of .eml files (the default) or an SMTP server.
#include "integrations/mail/message.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fx::mail {

class Transport {
 public:
  virtual ~Transport() = default;
  // Throws on failure; the queue tries again later.
  virtual void deliver(const Message& m, const std::string& messageId) = 0;
};

// "outbox" writes DATA_DIR/outbox/*.eml; "smtp://..." or "smtps://..." (credentials in the URL) sends.
std::unique_ptr<Transport> makeTransport(const std::string& setting, const std::filesystem::path& dataDir,
                                         const std::string& from);

}  // namespace fx::mail
