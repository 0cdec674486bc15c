#pragma once
// The account e-mails, in the user's language (French unless English).
#include "integrations/mail/message.h"

#include <string>

namespace fx::auth {

mail::Message verificationEmail(const std::string& to, const std::string& name, const std::string& language,
                                const std::string& link, const std::string& code);
mail::Message invitationEmail(const std::string& to, const std::string& name, const std::string& language,
                              const std::string& link, const std::string& inviter, const std::string& workspace);
// The address the account screens open a one-time token at.
std::string verifyLink(std::string publicUrl, const std::string& token);
mail::Message passwordResetEmail(const std::string& to, const std::string& name, const std::string& language,
                                 const std::string& link, const std::string& code);

}  // namespace fx::auth
