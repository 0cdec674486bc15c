#pragma once
#include "db/database.h"
#include "http/context.h"
#include "integrations/mail/queue.h"

namespace fx::workspace {

// Keeps a question sent from the help dialog and mails it to support.
void contact(db::Database& db, mail::Queue& mail, const std::string& supportEmail, const Principal& p,
             const std::string& message);

}  // namespace fx::workspace
