/*
 * Checks a help-dialog message, stores it and queues a mail to support in one transaction, so
 * neither is kept without the other.
 */
#include "workspace/contact.h"

#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"
#include "workspace/account_repository.h"
#include "workspace/contact_repository.h"

namespace fx::workspace {

void contact(db::Database& db, mail::Queue& mail, const std::string& supportEmail, const Principal& p,
             const std::string& message) {
  // The form sends any text of 5 characters that is not blank.
  const std::string text(trim(message));
  if (text.empty()) invalid("message", "ERR_MESSAGE_REQUIRED");
  // Counts the message as typed, spaces included: "ab   " has 5 characters and passes, though only
  // "ab" is stored. The upper limit counts the trimmed text.
  if (utf8Length(message) < 5) invalid("message", "ERR_MESSAGE_MIN_LENGTH");
  if (utf8Length(text) > 10000) invalid("message", "ERR_MESSAGE_MAX_LENGTH");
  auto c = db.lease();
  db::Tx tx(c);
  contact_sql::insertMessage(c, p.accountId, p.userId, newUuid(), text, nowMs());
  const auto user = contact_sql::sender(c, p.accountId, p.userId);
  const auto account = account_sql::byId(c, p.accountId);
  const std::string from = user ? user->text("username") + " <" + user->optText("email").value_or("") + ">" : "?";
  mail.enqueue(c, p.accountId,
               {supportEmail, "Question from " + (account ? account->text("name") : std::string("a workspace")),
                "From: " + from + "\nWorkspace: " + (account ? account->text("uuid") : std::string()) + "\n\n" + text});
  tx.commit();
  // Comes after the commit, since the queued mail is not visible to other connections before it.
  mail.notify();
}

}  // namespace fx::workspace
