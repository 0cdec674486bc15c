#include "workspace/contact.h"

#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"

namespace fx::workspace {
namespace {
constexpr std::string_view kInsert =
    "INSERT INTO contact_messages (uuid, account_id, user_id, message, created_at) "
    "VALUES (:uuid, :account, :user, :message, :created) RETURNING id";
constexpr std::string_view kSender = "SELECT username, email FROM users WHERE id = :id AND account_id = :account";
constexpr std::string_view kAccountName = "SELECT name, uuid FROM accounts WHERE id = :id";
}  // namespace

void contact(db::Conn& c, mail::Queue& mail, const std::string& supportEmail, const Principal& p,
             const std::string& message) {
  // The form sends any text of 5 characters that is not blank.
  const std::string text(trim(message));
  if (text.empty()) invalid("message", "ERR_MESSAGE_REQUIRED");
  if (utf8Length(message) < 5) invalid("message", "ERR_MESSAGE_MIN_LENGTH");
  if (utf8Length(text) > 10000) invalid("message", "ERR_MESSAGE_MAX_LENGTH");
  db::Tx tx(c);
  c.insert(kInsert, {{"uuid", newUuid()}, {"account", p.accountId}, {"user", p.userId}, {"message", text},
                     {"created", nowMs()}});
  const auto user = c.queryOne(kSender, {{"id", p.userId}, {"account", p.accountId}});
  const auto account = c.queryOne(kAccountName, {{"id", p.accountId}});
  const std::string from = user ? user->text("username") + " <" + user->optText("email").value_or("") + ">" : "?";
  mail.enqueue(c, p.accountId,
               {supportEmail, "Question from " + (account ? account->text("name") : std::string("a workspace")),
                "From: " + from + "\nWorkspace: " + (account ? account->text("uuid") : std::string()) + "\n\n" + text});
  tx.commit();
  mail.notify();
}

}  // namespace fx::workspace
