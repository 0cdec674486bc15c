#pragma once
// The account e-mails, in the user's language (French unless English).
#include "integrations/mail/message.h"

#include <string>

namespace fx::auth {

mail::Message verificationEmail(const std::string& to, const std::string& name, const std::string& language,
                                const std::string& link, const std::string& code);
mail::Message passwordResetEmail(const std::string& to, const std::string& name, const std::string& language,
                                 const std::string& link, const std::string& code);

}  // namespace fx::auth
