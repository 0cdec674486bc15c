/*
 * Composes the account messages in English or French: address verification, invitation and
 * password reset. Each builder picks one language, puts typed names through nameForMail and
 * returns the finished recipient, subject and body; sending is left to the caller. Links arrive
 * complete, and verifyLink makes one from the public address and a token.
 */
#include "auth/emails.h"

#include "auth/account_rules.h"

namespace fx::auth {
namespace {
// Tests the prefix only, and by case: "en" and "en-CA" are English, while "fr", "EN" and an empty
// string fall to French.
bool english(const std::string& language) { return language.rfind("en", 0) == 0; }

// Names typed by people go into the message bounded, and not at all when they carry a link.
std::string greeting(bool en, const std::string& name) {
  const auto safe = nameForMail(name);
  // The space belongs to the name, so a dropped name leaves "Hello," and not "Hello ,".
  return (en ? "Hello" : "Bonjour") + (safe.empty() ? std::string() : " " + safe) + ",";
}
}  // namespace

// The 7 days are plain text in both languages, so they must be kept in step with the lifetime
// given to the token.
mail::Message verificationEmail(const std::string& to, const std::string& name, const std::string& language,
                                const std::string& link, const std::string& code) {
  if (english(language))
    return {to, "Verify your Ferrovex account",
            greeting(true, name) + "\n\nWelcome to Ferrovex! Confirm your e-mail address to activate your account:\n\n" +
                link + "\n\nOr enter this verification code: " + code +
                "\n\nThe link is valid for 7 days. If you did not create an account, ignore this message.\n\n"
                "The Ferrovex team\n"};
  return {to, "Vérifiez votre compte Ferrovex",
          greeting(false, name) + "\n\nBienvenue sur Ferrovex! Confirmez votre adresse courriel pour activer votre compte :\n\n" +
              link + "\n\nOu saisissez ce code de vérification : " + code +
              "\n\nLe lien est valide pendant 7 jours. Si vous n'avez pas créé de compte, ignorez ce message.\n\n"
              "L'équipe Ferrovex\n"};
}

// Trailing slashes are cut first, so an address ending in "//" still gives a single slash before
// verify-email. The address is taken by value, which leaves the caller's string unchanged.
std::string verifyLink(std::string publicUrl, const std::string& token) {
  while (!publicUrl.empty() && publicUrl.back() == '/') publicUrl.pop_back();
  // The token goes in unescaped, so it must hold only characters that may stand in a query.
  return publicUrl + "/verify-email?t=" + token;
}

mail::Message invitationEmail(const std::string& to, const std::string& name, const std::string& language,
                              const std::string& link, const std::string& inviterName, const std::string& workspaceName) {
  const bool en = english(language);
  // Both names also reach the subject line, so they are bounded here once, before either language
  // uses them.
  auto inviter = nameForMail(inviterName);
  // A name that was blank or carried a link is replaced, since the sentence needs a subject: "A
  // colleague invited you to their workshop".
  if (inviter.empty()) inviter = en ? "A colleague" : "Un collègue";
  auto workspace = nameForMail(workspaceName);
  if (workspace.empty()) workspace = en ? "their workshop" : "son atelier";
  if (en)
    return {to, inviter + " invited you to " + workspace + " on Ferrovex",
            greeting(true, name) + "\n\n" + inviter + " invited you to join " + workspace +
                " on Ferrovex, the workshop's management software. Choose your password here to get started:\n\n" +
                link + "\n\nThe link is valid for 7 days.\n\nThe Ferrovex team\n"};
  return {to, inviter + " vous invite dans " + workspace + " sur Ferrovex",
          greeting(false, name) + "\n\n" + inviter + " vous invite à rejoindre " + workspace +
              " sur Ferrovex, le logiciel de gestion de l'atelier. Choisissez votre mot de passe ici pour commencer :\n\n" +
              link + "\n\nLe lien est valide pendant 7 jours.\n\nL'équipe Ferrovex\n"};
}

// The text promises 2 hours here, not the 7 days of the other messages; a new lifetime has to be
// written into both languages.
mail::Message passwordResetEmail(const std::string& to, const std::string& name, const std::string& language,
                                 const std::string& link, const std::string& code) {
  if (english(language))
    return {to, "Reset your Ferrovex password",
            greeting(true, name) + "\n\nWe received a request to reset your password. Choose a new one here:\n\n" + link +
                "\n\nOr enter this authorisation code: " + code +
                "\n\nThe link is valid for 2 hours. If you did not ask for it, ignore this message: your password "
                "stays the same.\n\nThe Ferrovex team\n"};
  return {to, "Réinitialisez votre mot de passe Ferrovex",
          greeting(false, name) + "\n\nNous avons reçu une demande de réinitialisation de votre mot de passe. "
          "Choisissez-en un nouveau ici :\n\n" + link + "\n\nOu saisissez ce jeton d'autorisation : " + code +
              "\n\nLe lien est valide pendant 2 heures. Si vous n'avez rien demandé, ignorez ce message : votre mot de "
              "passe reste le même.\n\nL'équipe Ferrovex\n"};
}

}  // namespace fx::auth
