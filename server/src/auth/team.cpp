/*
 * Manages the people of a workspace on behalf of a signed-in Principal. Functions that act on one
 * user find them through member, which searches only the caller's workspace, and the changing ones
 * then ask manages unless users act on themselves. Request bodies go through a BodyReader, which
 * gathers failures until check is called, so values are used only after it. Demoting or removing
 * someone takes the team lock and counts the full administrators within the same transaction.
 */
#include "auth/team.h"

#include "app/module.h"
#include "auth/account_rules.h"
#include "auth/emails.h"
#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/picture.h"
#include "core/time.h"
#include "core/validation.h"
#include "workspace/accounts.h"

#include <spdlog/spdlog.h>

namespace fx::auth::team {
namespace {

constexpr std::int64_t kInvitationLifetime = 7 * 24 * 3600 * 1000LL;

Role roleOf(const db::Row& user) { return roleOrGuest(user.text("permission_flags")); }

// Another user, of a role not above the caller's, by an administrator.
bool manages(const Principal& p, const db::Row& target) {
  // Equal rank is enough, so one FULL_ADMIN may demote or remove another. It is false for oneself,
  // so callers that allow changes to one's own record must test for that separately.
  return p.userId != target.integer("id") && isAdmin(p.role) && rank(p.role) >= rank(roleOf(target));
}

// A user of another workspace gives the same "not found" as a uuid that does not exist. The
// dereference relies on notFound throwing.
db::Row member(db::Conn& c, const Principal& p, const std::string& uuid) {
  auto r = users::byUuid(c, p.accountId, uuid);
  if (!r) notFound("ERR_USER_NOT_FOUND");
  return *r;
}

void refuse(const std::string& code) { throw ApiError(ErrorType::FORBIDDEN, code).withCode("AUTH_INSUFFICIENT_PERMISSIONS"); }

// No value means either that no address was given or that it was malformed. Only the second is
// recorded as a failure, so call check before taking the result as "no address".
std::optional<std::string> readEmail(BodyReader& in) {
  auto email = in.text("email", {.max = 254});
  if (!email || email->empty()) return std::nullopt;
  const auto normalised = normaliseEmail(*email);
  if (!isEmail(normalised)) {
    in.fail("email", "ERR_INVALID_EMAIL");
    return std::nullopt;
  }
  return normalised;
}

// Without a usable role in the body there is no value: invite then falls back to EMPLOYEE and
// update keeps the present role.
std::optional<Role> readRole(BodyReader& in) {
  const auto name = in.oneOf("permissionFlags", {"GUEST", "EMPLOYEE", "ADMINISTRATOR", "FULL_ADMIN", "CLIENT", "USER"});
  return name ? roleFromName(*name) : std::nullopt;
}

// Call it after lockTeam and inside the same transaction, or the count may be out of date by the
// time of the write. With two full administrators it is false; with one, that person can be
// neither demoted nor removed.
bool lastFullAdmin(db::Conn& c, const Principal& p, const db::Row& target) {
  return roleOf(target) == Role::FULL_ADMIN && users::countWithRole(c, p.accountId, Role::FULL_ADMIN) <= 1;
}

// Records every broken rule instead of stopping at the first; nothing is thrown until the caller
// runs check.
void requirePassword(BodyReader& in, const std::string& password) {
  if (password.size() > 256) in.fail("password", "ERR_PASSWORD_MAX_LENGTH");
  for (const auto& code : passwordRule(password)) in.fail("password", code);
}

}  // namespace

json::object list(AuthDeps& d, std::int64_t accountId) {
  auto c = d.db.lease();
  json::array items;
  for (const auto& r : users::ofAccount(c, accountId)) items.push_back(users::toJson(r));
  return json::object{{"items", std::move(items)}};
}

json::object get(AuthDeps& d, const Principal& p, const std::string& uuid) {
  auto c = d.db.lease();
  return users::toJson(member(c, p, uuid));
}

json::object invite(AuthDeps& d, const Principal& p, const json::value& body) {
  if (!isAdmin(p.role)) refuse("ERR_FORBIDDEN");
  BodyReader in(body);
  const auto fullname = in.text("fullname", {.required = true, .max = 255, .requiredCode = "ERR_FULLNAME_REQUIRED"});
  // The name goes into the invitation mailed to any address: no links in it.
  if (fullname && containsLink(*fullname)) in.fail("fullname", "ERR_FULLNAME_INVALID");
  const auto username = in.text("username").value_or("");
  for (const auto& code : usernameRule(username)) in.fail("username", code);
  const auto email = readEmail(in);
  const auto role = readRole(in).value_or(Role::EMPLOYEE);
  // Throws if anything above failed, which is why fullname can be dereferenced further down.
  in.check();
  if (rank(role) > rank(p.role)) refuse("ERR_ROLE_ABOVE_YOUR_OWN");
  // Counted for the whole workspace, and only after the form and the role were accepted, so a
  // mistyped form does not use up an invitation.
  d.limiter.hit("invite:" + p.accountUuid, limits::invitationsPerWorkspace);

  auto c = d.db.lease();
  db::Tx tx(c);
  if (users::usernameTaken(c, username)) conflict("ERR_USERNAME_ALREADY_EXISTS");
  if (email && users::emailTaken(c, *email)) conflict("ERR_EMAIL_ALREADY_EXISTS");
  const auto inviter = users::byId(c, p.userId);
  const auto workspace = workspace::accountJson(c, p.accountId);
  // The form asks for no language, so the new user gets the inviter's.
  const auto language = inviter ? inviter->text("language") : std::string("fr");
  const auto uuid = newUuid();
  std::int64_t id = 0;
  try {
    // Stored without a password hash; verify takes that as the sign that the person still has to
    // choose a password.
    id = users::insert(c, NewUser{p.accountId, username, email, *fullname, std::nullopt, role, false, language, false}, uuid);
  } catch (const db::UniqueViolation&) {
    conflict(email ? "ERR_EMAIL_ALREADY_EXISTS" : "ERR_USERNAME_ALREADY_EXISTS");
  }
  // A user without an address is created all the same, but gets no token and no mail.
  if (email) {
    // The link verifies the address and leads on to choosing a password.
    const auto raw = crypto::randomToken(20);
    tokens::insert(c, id, "VERIFICATION", raw, nowMs() + kInvitationLifetime);
    const auto inviterName = inviter ? inviter->optText("fullname").value_or(inviter->text("username")) : std::string();
    d.mail.enqueue(c, p.accountId,
                   invitationEmail(*email, *fullname, language, verifyLink(d.publicUrl, raw), inviterName,
                                   std::string(workspace.at("name").as_string())));
  }
  tx.commit();
  d.mail.notify();
  auto out = users::toJson(*users::byId(c, id));
  return out;
}

// For a full record a missing name is an error and a missing address clears the stored one; for a
// partial one both stay as they are. Role, preferences and password are left alone in both cases
// unless the body contains them.
json::object update(AuthDeps& d, const Principal& p, const std::string& uuid, const json::value& body, bool partial) {
  auto c = d.db.lease();
  const auto target = member(c, p, uuid);
  const bool self = target.integer("id") == p.userId;
  if (!self && !manages(p, target)) refuse("ERR_FORBIDDEN");

  BodyReader in(body);
  // Starts from the stored values because users::update writes all of these columns at once.
  auto fullname = target.optText("fullname").value_or("");
  if (!partial || in.has("fullname"))
    fullname = in.text("fullname", {.required = true, .max = 255, .requiredCode = "ERR_FULLNAME_REQUIRED"}).value_or("");
  auto email = target.optText("email");
  if (!partial || in.has("email")) email = readEmail(in);
  auto role = roleOf(target);
  if (const auto asked = readRole(in)) role = *asked;
  std::optional<std::string> preferences = target.optText("preferences");
  if (const auto* prefs = in.raw("preferences")) {
    if (prefs->is_object()) preferences = json::serialize(*prefs);
    else in.fail("preferences", "ERR_PREFERENCES_INVALID_TYPE_OBJECT");
  }
  // Not trimmed, so spaces at either end are part of the password.
  const auto password = in.text("password", {.trim = false});
  if (password) requirePassword(in, *password);
  in.check();

  // Sending back the present role is no change, so users can submit their own whole record without
  // being refused.
  const bool roleChanges = role != roleOf(target);
  if (roleChanges) {
    // Changing a role takes the right to manage that user, and gives no more than one's own.
    if (self) refuse("ERR_CANNOT_CHANGE_OWN_ROLE");
    if (rank(role) > rank(p.role)) refuse("ERR_ROLE_ABOVE_YOUR_OWN");
  }
  std::optional<std::string> hash;
  // Hashed before the transaction opens, so the slow work does not hold up other writers.
  if (password) hash = hashPassword(*password, d.cost);

  db::Tx tx(c);
  if (roleChanges) {
    users::lockTeam(c, p.accountId);  // two owners demoting each other at once: one of them stays
    if (lastFullAdmin(c, p, target)) conflict("ERR_LAST_FULL_ADMIN");
  }
  // Only a changed address is looked up, since an unchanged one would find the very user being
  // edited.
  if (email && email != target.optText("email") && users::emailTaken(c, *email)) conflict("ERR_EMAIL_ALREADY_EXISTS");
  try {
    users::update(c, target.integer("id"), fullname, email, role, preferences);
  } catch (const db::UniqueViolation&) {
    conflict("ERR_EMAIL_ALREADY_EXISTS");
  }
  // When an administrator sets the password, the session to keep belongs to somebody else, so all
  // sessions of the target end.
  if (hash) {
    users::setPassword(c, target.integer("id"), *hash);
    // Other sessions of that user end; one's own current session goes on.
    sessions::revokeAllOf(c, target.integer("id"), p.sessionId);
  }
  tx.commit();
  return users::toJson(*users::byId(c, target.integer("id")));
}

void remove(AuthDeps& d, const Principal& p, const std::string& uuid) {
  auto c = d.db.lease();
  const auto target = member(c, p, uuid);
  if (target.integer("id") == p.userId) refuse("ERR_CANNOT_REMOVE_SELF");
  if (!manages(p, target)) refuse("ERR_FORBIDDEN");
  db::Tx tx(c);
  // Taken before the count: of two removals at once, the second waits and then counts without the
  // first person.
  users::lockTeam(c, p.accountId);
  if (lastFullAdmin(c, p, target)) conflict("ERR_LAST_FULL_ADMIN");
  // The row stays, but look-ups that skip deleted users no longer find it, so its name and address
  // no longer count as taken.
  users::softDelete(c, target.integer("id"));
  sessions::revokeAllOf(c, target.integer("id"));
  tx.commit();
}

json::object setPicture(AuthDeps& d, FileStore& files, const Principal& p, const std::string& uuid,
                        const http::Form& form) {
  auto c = d.db.lease();
  const auto target = member(c, p, uuid);
  if (target.integer("id") != p.userId && !manages(p, target)) refuse("ERR_FORBIDDEN");
  const auto* file = form.file("file");
  // The upload may come under either field name; "file" wins when both are present.
  if (!file) file = form.file("image");
  if (!file) invalid("file", "ERR_FILE_REQUIRED");
  const auto picture = inspectPicture(file->data);
  if (!picture) invalid("file", "ERR_IMAGE_INVALID");
  // Each side must reach 200 pixels, so a picture of 400 by 199 is refused.
  if (picture->width < 200 || picture->height < 200) invalid("file", "ERR_IMAGE_TOO_SMALL");
  const auto name = files.put(p.accountUuid + "/profiles", picture->extension, file->data);
  // The clean-up below relies on this prefix: "/media/" has 7 characters, so substr(7) gives back
  // the name within the store. target was read before this update and still holds the old address.
  users::setProfileUrl(c, target.integer("id"), "/media/" + name);
  // The previous picture goes once the new one is in place.
  if (const auto old = target.optText("profile_url"); old && old->rfind("/media/", 0) == 0) files.remove(old->substr(7));
  return users::toJson(*users::byId(c, target.integer("id")));
}

json::object deletionStats(AuthDeps& d, const Principal& p) {
  if (p.role != Role::FULL_ADMIN) refuse("ERR_FORBIDDEN");
  auto c = d.db.lease();
  json::object figures;
  // Modules without the hook are skipped. If two report the same kind, the later figure replaces
  // the earlier one.
  for (const auto& m : app::modules())
    if (m.deletionFigures)
      for (const auto& [kind, n] : m.deletionFigures(c, p.accountId)) figures[kind] = n;
  return figures;
}

void deleteWorkspace(AuthDeps& d, FileStore& files, const Principal& p) {
  if (p.role != Role::FULL_ADMIN) refuse("ERR_FORBIDDEN");
  auto c = d.db.lease();
  // Records go first. A file that cannot be removed afterwards only leaves a warning in the log,
  // as the workspace itself is already gone.
  workspace::deleteWorkspace(c, p.accountId);
  if (!files.removeFolder(p.accountUuid)) spdlog::warn("files of workspace {} could not all be removed", p.accountUuid);
}

}  // namespace fx::auth::team
