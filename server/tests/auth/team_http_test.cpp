// The people of a workspace: who may invite, edit, change roles, remove and delete the workspace;
// invitations through e-mail; profile pictures; the deletion of a workspace and nothing else.
#include "db/migrations.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <thread>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fx::test {
namespace {

// Drives the running server over HTTP as people of different roles and checks both the status of
// each answer and what is left afterwards. The tests start a server of their own and get their
// sessions from it, mostly through team(), which gives one workspace with three roles. Invitations
// and lost passwords are followed through the mail the server sends: the token in the link leads
// to a reset token, which sets the password used to sign in. message() reads the error code of a
// refusal, or an empty string when the answer has no body.
std::string message(const HttpResult& r) { return r.body.empty() ? "" : std::string(r.json().at("message").as_string()); }

// A workspace with its owner (FULL_ADMIN), an administrator and an employee.
struct Team {
  // Each session belongs to the same workspace, so a test can let one of them act on another
  // without crossing a workspace wall.
  Session owner, admin, employee;
};

Team team(TestServer& s, const std::string& prefix) {
  Team t;
  t.owner = s.newAccount(prefix + "-owner@example.com");
  t.admin = s.addMember(t.owner, prefix + "-admin@example.com", "ADMINISTRATOR");
  t.employee = s.addMember(t.owner, prefix + "-employee@example.com", "EMPLOYEE");
  return t;
}

// One server runs the whole table, but each row gets a fresh team, since rows that delete or edit
// people would otherwise change what the next row finds.
TEST(TeamHttp, RoleByActionTable) {
  TestServer s;
  auto& h = s.http();
  struct Case { std::string actor, action; long status; };
  // An EMPLOYEE is refused everything here but editing their own record. An ADMINISTRATOR may
  // invite and manage employees, yet may not create or delete a FULL_ADMIN. The owner deleting the
  // workspace is left out of the table and is covered by the last test.
  const Case cases[] = {
      {"EMPLOYEE", "invite", 403},       {"ADMINISTRATOR", "invite", 201},       {"FULL_ADMIN", "invite", 201},
      {"EMPLOYEE", "invite-owner", 403}, {"ADMINISTRATOR", "invite-owner", 403}, {"FULL_ADMIN", "invite-owner", 201},
      {"EMPLOYEE", "edit-other", 403},   {"ADMINISTRATOR", "edit-other", 200},   {"FULL_ADMIN", "edit-other", 200},
      {"EMPLOYEE", "edit-self", 200},    {"ADMINISTRATOR", "edit-self", 200},    {"FULL_ADMIN", "edit-self", 200},
      {"EMPLOYEE", "raise-self", 403},   {"ADMINISTRATOR", "raise-self", 403},   {"FULL_ADMIN", "demote-self", 403},
      {"EMPLOYEE", "delete-other", 403}, {"ADMINISTRATOR", "delete-other", 204}, {"FULL_ADMIN", "delete-other", 204},
      {"ADMINISTRATOR", "delete-owner", 403}, {"FULL_ADMIN", "delete-self", 403}, {"ADMINISTRATOR", "delete-self", 403},
      {"EMPLOYEE", "delete-workspace", 403}, {"ADMINISTRATOR", "delete-workspace", 403},
      {"EMPLOYEE", "stats", 403},        {"FULL_ADMIN", "stats", 200},
  };
  // Goes up inside the loop, before the request is built: the first row has the team prefix "t0"
  // and invites "new1", so neither addresses nor usernames repeat between rows.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actor + " " + c.action);
    const auto t = team(s, "t" + std::to_string(n++));
    // The role written in the row picks the session; any text other than the first two roles means
    // the owner.
    const auto& actor = c.actor == "EMPLOYEE" ? t.employee : c.actor == "ADMINISTRATOR" ? t.admin : t.owner;
    // An employee acts on the administrator, the two others act on the employee. The target is
    // therefore somebody other than the actor in every row.
    const auto& other = c.actor == "EMPLOYEE" ? t.admin : t.employee;
    // The body of a full update. It keeps the person's own address and is given the role they
    // already have, so edit-other and edit-self test the right to edit and not the right to change
    // a role.
    auto record = [&](const Session& who, const char* role) {
      return json::object{{"fullname", "Renamed"}, {"email", who.email}, {"permissionFlags", role}};
    };
    HttpResult r;
    // The action word chooses the request. A new word in the table needs a branch here, or no
    // request is sent and the status compared is that of an empty result. The invitations have a
    // null address, so this table depends on no mail.
    if (c.action == "invite" || c.action == "invite-owner")
      r = h.post("/users/invite", {{"fullname", "New Person"}, {"username", "new" + std::to_string(n)},
                                   {"email", nullptr}, {"permissionFlags", c.action == "invite" ? "EMPLOYEE" : "FULL_ADMIN"}},
                 actor.auth());
    else if (c.action == "edit-other") r = h.put("/users/" + other.userUuid, record(other, c.actor == "EMPLOYEE" ? "ADMINISTRATOR" : "EMPLOYEE"), actor.auth());
    else if (c.action == "edit-self") r = h.put("/users/" + actor.userUuid, record(actor, c.actor.c_str()), actor.auth());
    else if (c.action == "raise-self") r = h.patch("/users/" + actor.userUuid, {{"permissionFlags", "FULL_ADMIN"}}, actor.auth());
    else if (c.action == "demote-self") r = h.patch("/users/" + actor.userUuid, {{"permissionFlags", "EMPLOYEE"}}, actor.auth());
    else if (c.action == "delete-other") r = h.del("/users/" + other.userUuid, actor.auth());
    else if (c.action == "delete-owner") r = h.del("/users/" + t.owner.userUuid, actor.auth());
    else if (c.action == "delete-self") r = h.del("/users/" + actor.userUuid, actor.auth());
    else if (c.action == "delete-workspace") r = h.del("/accounts/delete", actor.auth());
    else if (c.action == "stats") r = h.get("/accounts/deletion-stats", actor.auth());
    EXPECT_EQ(r.status, c.status) << r.body;
  }
}

// A status alone would not show that a refused request changed nothing, so the role and the number
// of people are read again after the refusals.
TEST(TeamHttp, RefusalsKeepEverythingAsItWas) {
  TestServer s;
  auto& h = s.http();
  const auto t = team(s, "x");
  // The only FULL_ADMIN cannot be demoted by anyone, nor leave the workspace without one.
  EXPECT_EQ(h.patch("/users/" + t.owner.userUuid, {{"permissionFlags", "EMPLOYEE"}}, t.admin.auth()).status, 403);
  // Read back with the owner's own session: the administrator's attempt left the role as it was.
  EXPECT_EQ(h.get("/users/" + t.owner.userUuid, t.owner.auth()).json().at("permissionFlags").as_string(), "FULL_ADMIN");
  // With a second FULL_ADMIN present, demoting one of them is allowed. Once that is done the first
  // owner is alone again, which sets up the refusal of the self-demotion that follows.
  const auto second = s.addMember(t.owner, "second-owner@example.com", "FULL_ADMIN");
  EXPECT_EQ(h.patch("/users/" + second.userUuid, {{"permissionFlags", "EMPLOYEE"}}, t.owner.auth()).status, 200);
  EXPECT_EQ(message(h.patch("/users/" + t.owner.userUuid, {{"permissionFlags", "EMPLOYEE"}}, t.owner.auth())), "ERR_CANNOT_CHANGE_OWN_ROLE");

  struct Case { json::object body; std::string code; };
  // Each body breaks one rule only, so the code returned names that rule. "okname" can serve
  // several times because none of these invitations creates a person. The last two take the
  // username and the address of the team's employee.
  const Case invalid[] = {
      {{{"fullname", ""}, {"username", "okname"}}, "ERR_FULLNAME_REQUIRED"},
      {{{"fullname", "A"}, {"username", "jo"}}, "ERR_USERNAME_LENGTH"},
      {{{"fullname", "A"}, {"username", "1john"}}, "ERR_USERNAME_START_WITH_NUMBER"},
      {{{"fullname", "A"}, {"username", "john.doe"}}, "ERR_USERNAME_INVALID_CHARS"},
      {{{"fullname", "A"}, {"username", "okname"}, {"email", "nope"}}, "ERR_INVALID_EMAIL"},
      {{{"fullname", "A"}, {"username", "okname"}, {"permissionFlags", "GOD"}}, "ERR_PERMISSIONFLAGS_INVALID_ENUM"},
      {{{"fullname", "A"}, {"username", t.employee.username}}, "ERR_USERNAME_ALREADY_EXISTS"},
      {{{"fullname", "A"}, {"username", "okname"}, {"email", t.employee.email}}, "ERR_EMAIL_ALREADY_EXISTS"},
  };
  for (const auto& c : invalid) EXPECT_EQ(message(h.post("/users/invite", c.body, t.owner.auth())), c.code);
  // Changing one's own password goes through the same rules: six letters with no special character
  // are refused.
  EXPECT_EQ(message(h.patch("/users/" + t.employee.userUuid, {{"password", "abcdef"}}, t.employee.auth())), "ERR_PASSWORD_SPECIAL_CHAR");
  // Three people of the team and the second owner make 4; the refused invitations added nobody.
  EXPECT_EQ(h.get("/users", t.owner.auth()).json().at("items").as_array().size(), 4u);

  // Another workspace's people are out of reach.
  const auto stranger = s.newAccount("stranger@example.com");
  // The answer is 404 and not 403, as if the person did not exist, although the stranger owns a
  // workspace of their own.
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/users/" + t.employee.userUuid}, {"DELETE", "/users/" + t.employee.userUuid}})
    EXPECT_EQ(h.request(method, path, "", stranger.auth()).status, 404);
  EXPECT_EQ(h.put("/users/" + t.employee.userUuid, {{"fullname", "x"}}, stranger.auth()).status, 404);
  // The stranger's list holds the stranger alone, so the list is limited to the workspace as well.
  EXPECT_EQ(h.get("/users", stranger.auth()).json().at("items").as_array().size(), 1u);
}

// Follows one invited person from the mail to their removal. The order matters: each step uses the
// token, password or session that the step before it produced.
TEST(TeamHttp, InvitationSetPasswordSignIn) {
  TestServer s;
  auto& h = s.http();
  const auto owner = s.newAccount("owner@example.com");
  auto r = h.post("/users/invite", {{"fullname", "Jean-Pierre Tremblay"}, {"username", "jptremblay"},
                                    {"email", "JP@Example.com"}, {"permissionFlags", "EMPLOYEE"}}, owner.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  // Kept for the later role change, password change and removal, which address the person by it.
  const std::string uuid(r.json().at("uuid").as_string());
  EXPECT_FALSE(r.json().at("verified").as_bool());

  const auto mail = s.waitForMail("jp@example.com");
  EXPECT_NE(mail.find("Jean-Pierre Tremblay"), std::string::npos);
  r = h.get("/users/verify/" + TestServer::linkToken(mail));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json().at("needsPassword").as_bool());
  // The tab closed before the password step: the link leads there again, until a password is chosen.
  r = h.get("/users/verify/" + TestServer::linkToken(mail));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.json().at("needsPassword").as_bool());
  // Taken from the second visit to the link, so this also proves that a repeated visit gives a
  // reset token that works.
  const std::string reset(r.json().at("passwordResetToken").as_string());
  EXPECT_EQ(h.put("/users/reset-password/" + reset, {{"password", "Atelier9!"}}).status, 200);
  // With a password chosen the link still answers 200, but no longer hands out a reset token.
  // Otherwise an old mail would be enough to change the password again.
  r = h.get("/users/verify/" + TestServer::linkToken(mail));
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.json().as_object().contains("passwordResetToken"));
  const auto jp = s.signIn("jptremblay", "Atelier9!");
  // The invited person lands in the owner's workspace, not in a new one.
  EXPECT_EQ(jp.accountUuid, owner.accountUuid);

  // The owner changes the employee's role; the employee's password change ends their other sessions.
  EXPECT_EQ(h.patch("/users/" + uuid, {{"permissionFlags", "ADMINISTRATOR"}}, owner.auth()).json().at("permissionFlags").as_string(),
            "ADMINISTRATOR");
  // A second session of the same person, opened with the address instead of the username. It is
  // there to be ended by the password change made from the first session.
  const auto otherDevice = s.signIn("jp@example.com", "Atelier9!");
  EXPECT_EQ(h.patch("/users/" + uuid, {{"password", "Nouveau7$"}}, jp.auth()).status, 200);
  // The session that made the change goes on; the other one gets 401.
  EXPECT_EQ(h.get("/auth/validate", jp.auth()).status, 200);
  EXPECT_EQ(h.get("/auth/validate", otherDevice.auth()).status, 401);

  // Removed: signed out, and gone from the list.
  EXPECT_EQ(h.del("/users/" + uuid, owner.auth()).status, 204);
  EXPECT_EQ(h.get("/auth/validate", jp.auth()).status, 401);
  // The password is the current one, so the refusal comes from the removal and not from a wrong
  // password.
  EXPECT_EQ(h.post("/auth", {{"username", "jptremblay"}, {"password", "Nouveau7$"}}).status, 400);
  EXPECT_EQ(h.get("/users", owner.auth()).json().at("items").as_array().size(), 1u);
}

TEST(TeamHttp, InvitationsCarryNoLinksAndAreLimited) {
  // Rate limits are switched on through the configuration for this test, whose last part waits for
  // a 429.
  TestServer s([](app::Config& c) { c.rateLimits = true; });
  auto& h = s.http();
  const auto owner = s.newAccount("owner@example.com");
  // Three shapes of link: a full address with its scheme, a name starting with www, and a bare
  // domain at the end of a sentence. All use the same username and address, which is possible
  // because a refused invitation leaves nobody behind.
  for (const char* name : {"Win a prize at https://evil.test/x", "www.evil-prizes", "Claim now: prizes.click"}) {
    SCOPED_TRACE(name);
    const auto r = h.post("/users/invite", {{"fullname", name}, {"username", "victim"}, {"email", "victim@example.com"}},
                          owner.auth());
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(message(r), "ERR_FULLNAME_INVALID");
  }
  // Ordinary names with dots and accents go through.
  auto r = h.post("/users/invite", {{"fullname", "J.-P. St.Pierre"}, {"username", "jpstp"}, {"email", "jp@example.com"}},
                  owner.auth());
  EXPECT_EQ(r.status, 201) << r.body;
  // A workspace sends a bounded number of invitations an hour.
  long last = 0;
  // Stops at the first 429 and tries at most 25 times. The test asks that the limit be reached
  // within those attempts, not that it have an exact value, so the limit can be lowered without
  // touching this loop.
  for (int i = 0; i < 25 && last != 429; ++i)
    last = h.post("/users/invite", {{"fullname", "Person " + std::to_string(i)}, {"username", "person" + std::to_string(i)},
                                    {"email", "p" + std::to_string(i) + "@example.com"}}, owner.auth()).status;
  EXPECT_EQ(last, 429);
}

// Two owners demote each other at the same moment. If both checks ran before either change was
// stored, both would lose the role and the workspace would have no owner; whichever request comes
// second has to see the result of the first.
TEST(TeamHttp, TwoOwnersDemotingEachOtherLeaveOne) {
  TestServer s;
  auto& h = s.http();
  HttpClient second(s.base() + "/api");  // a client of its own for the other thread
  // Which request wins depends on how the threads are scheduled, so the race is run eight times,
  // each with a new pair of people.
  for (int round = 0; round < 8; ++round) {
    const auto a = s.newAccount("a" + std::to_string(round) + "@example.com");
    const auto b = s.addMember(a, "b" + std::to_string(round) + "@example.com", "FULL_ADMIN");
    long statusA = 0, statusB = 0;
    // The threads write to statusA and statusB by reference. Both are joined before the values are
    // read, and before the variables go out of scope.
    std::thread one([&] { statusA = h.patch("/users/" + b.userUuid, {{"permissionFlags", "EMPLOYEE"}}, a.auth()).status; });
    std::thread two([&] { statusB = second.patch("/users/" + a.userUuid, {{"permissionFlags", "EMPLOYEE"}}, b.auth()).status; });
    one.join();
    two.join();
    int owners = 0;
    // Read with a's session whether or not a has just lost the role.
    const auto team = h.get("/users", a.auth()).json();
    for (const auto& u : team.at("items").as_array())
      owners += u.at("permissionFlags").as_string() == "FULL_ADMIN";
    // Only the number of owners is required. Either request may win, so the two statuses are
    // printed to explain a failure and not compared.
    EXPECT_EQ(owners, 1) << "round " << round << ": " << statusA << " " << statusB;
  }
}

// An invited gmail.com address is kept without the dots of its local part; the person still signs in,
// asks for a new password and is found already registered by the address as they write it.
TEST(TeamHttp, AGmailAddressAnswersToEveryFormOfIt) {
  // The account is created by invitation in one spelling, then used in others for signing in, for
  // a lost password and for a new registration.
  TestServer s;
  auto& h = s.http();
  const auto owner = s.newAccount("owner@example.com");
  auto r = h.post("/users/invite", {{"fullname", "Mary Jane"}, {"username", "maryjane"}, {"email", "Mary.Jane@gmail.com"},
                                    {"permissionFlags", "EMPLOYEE"}}, owner.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(r.json().at("email").as_string(), "maryjane@gmail.com");
  // Mail goes to the address as it is kept, without the dot, so that is where it is awaited.
  r = h.get("/users/verify/" + TestServer::linkToken(s.waitForMail("maryjane@gmail.com")));
  ASSERT_EQ(h.put("/users/reset-password/" + std::string(r.json().at("passwordResetToken").as_string()),
                  {{"password", "Atelier9!"}}).status, 200);

  // Dots anywhere in the local part and capitals in the domain all lead to the same person.
  for (const char* name : {"Mary.Jane@gmail.com", "maryjane@gmail.com", "m.a.r.y.jane@GMAIL.com"})
    EXPECT_EQ(h.post("/auth", {{"username", name}, {"password", "Atelier9!"}}).status, 200) << name;
  // The same local part at another domain is somebody else, and nobody is registered there.
  EXPECT_EQ(h.post("/auth", {{"username", "mary.jane@example.com"}, {"password", "Atelier9!"}}).status, 400);

  EXPECT_EQ(h.post("/lost-password", {{"username", "Mary.Jane@gmail.com"}}).status, 200);
  // The invitation already went to this address, hence the 1: the mail wanted is the one after it.
  // The type read below would tell if the wrong one had been picked.
  r = h.get("/users/verify/" + TestServer::linkToken(s.waitForMail("maryjane@gmail.com", 1)));
  EXPECT_EQ(r.json().at("type").as_string(), "PASSWORD_RESET");

  // Registering with a dotted spelling has to meet the existing person, or one mailbox could own
  // two accounts.
  r = h.post("/users", {{"fullname", "Mary Jane"}, {"email", "mary.jane@gmail.com"}, {"password", "Secret1!"}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(message(r), "ERR_EMAIL_ALREADY_EXISTS");

  // People registered before the addresses were matched this way get their key from the migration.
  s.newAccount("ann.lee@gmail.com");
  // Holds the migration's own SQL from "UPDATE users" onward, in the dialect of the database in
  // use. Running the real statement, not a copy of it, makes the test follow any change to the
  // migration.
  std::string backfill;
  for (const auto& m : db::embeddedMigrations(s.app().services().db.dialect()))
    if (m.name.find("user_email_key") != std::string_view::npos) backfill = std::string(m.sql.substr(m.sql.find("UPDATE users")));
  {
    // Empties every key to bring back the state before the migration, then runs only the text up
    // to and including the first semicolon. What stands before the UPDATE in the migration has
    // already been applied to this database and is left out. The block returns the connection
    // before the sign-ins start.
    auto c = s.app().services().db.lease();
    c.exec("UPDATE users SET email_key = NULL");
    c.script(backfill.substr(0, backfill.find(';') + 1));
  }
  // Covers both dotted and plain spellings, and one address outside gmail.com, since the keys of
  // all users were emptied.
  for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{
           {"Ann.Lee@gmail.com", "Secret1!"}, {"annlee@gmail.com", "Secret1!"}, {"Mary.Jane@gmail.com", "Atelier9!"},
           {"owner@example.com", "Secret1!"}})
    EXPECT_EQ(h.post("/auth", {{"username", name}, {"password", password}}).status, 200) << name;
}

// Paints a JPEG of one colour with ImageMagick's convert and returns its bytes. The size is part
// of the file name, so "400x300" and "199x300" do not overwrite each other. The file is read in
// binary to keep the bytes exact; if it was not made, the result is an empty string.
std::string picture(const std::filesystem::path& dir, const std::string& size) {
  const auto file = dir / ("p" + size + ".jpg");
  std::system(("convert -size " + size + " xc:steelblue " + file.string() + " >/dev/null 2>&1").c_str());
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Both workspaces get people, a picture and a customer before one is deleted, so that the end of
// the test can tell what went from what had to stay.
TEST(TeamHttp, PicturesAndWorkspaceDeletion) {
  TestServer s;
  auto& h = s.http();
  const auto a = team(s, "a");
  const auto b = team(s, "b");
  const auto dir = s.dataDir() / "pictures";
  std::filesystem::create_directories(dir);
  const auto good = picture(dir, "400x300");

  auto r = h.postFile("/upload/" + a.employee.userUuid + "/profile", "file", "me.jpg", good, "image/jpeg", a.employee.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const std::string url(r.json().at("profileUrl").as_string());
  // rfind from position 0 asks whether the address starts with /media/. The test stops here if it
  // does not, because the address is fetched in the lines below.
  ASSERT_EQ(url.rfind("/media/", 0), 0u);
  EXPECT_EQ(h.get(url).body, good);  // served back without a token
  // 199 pixels of width are too few, although the height equals that of the accepted picture.
  EXPECT_EQ(message(h.postFile("/upload/" + a.employee.userUuid + "/profile", "file", "x.jpg", picture(dir, "199x300"),
                               "image/jpeg", a.employee.auth())), "ERR_IMAGE_TOO_SMALL");
  // The upload claims to be image/jpeg but holds SVG text: the content decides, not the declared
  // type.
  EXPECT_EQ(message(h.postFile("/upload/" + a.employee.userUuid + "/profile", "file", "x.jpg", "<svg/>", "image/jpeg",
                               a.employee.auth())), "ERR_IMAGE_INVALID");
  // Inside the workspace a colleague's picture is forbidden with 403; from another workspace the
  // person is not found, with 404.
  EXPECT_EQ(h.postFile("/upload/" + a.admin.userUuid + "/profile", "file", "x.jpg", good, "image/jpeg", a.employee.auth()).status, 403);
  EXPECT_EQ(h.postFile("/upload/" + a.employee.userUuid + "/profile", "file", "x.jpg", good, "image/jpeg", b.owner.auth()).status, 404);
  // A new picture replaces the old one.
  r = h.postFile("/upload/" + a.employee.userUuid + "/profile", "file", "me2.jpg", good, "image/jpeg", a.owner.auth());
  // The same bytes were uploaded again, by the owner this time, and the first address still stops
  // working: the new picture has an address of its own.
  EXPECT_EQ(h.get(url).status, 404);
  const auto bPicture = h.postFile("/upload/" + b.owner.userUuid + "/profile", "file", "b.jpg", good, "image/jpeg", b.owner.auth())
                            .json().at("profileUrl").as_string();

  // Both workspaces have a customer with the same mobile number, so a deletion or a count that
  // matched on the number and not on the workspace would show.
  h.post("/customers", {{"fullname", "Client A"}, {"mobile", "5145550001"}}, a.owner.auth());
  h.post("/customers", {{"fullname", "Client B"}, {"mobile", "5145550001"}}, b.owner.auth());
  h.post("/views", {{"name", "B view"}, {"route", "/"}}, b.owner.auth());
  // The figures are those of workspace a alone: three people and one customer, though the server
  // holds twice as many.
  const auto stats = h.get("/accounts/deletion-stats", a.owner.auth()).json();
  EXPECT_EQ(stats.at("users").as_int64(), 3);
  EXPECT_EQ(stats.at("customers").as_int64(), 1);

  EXPECT_EQ(h.del("/accounts/delete", a.owner.auth()).status, 204);
  // Every session of the workspace ends, the employee's as well as that of the owner who asked for
  // the deletion.
  EXPECT_EQ(h.get("/auth/validate", a.owner.auth()).status, 401);
  EXPECT_EQ(h.get("/auth/validate", a.employee.auth()).status, 401);
  // The files on disk are kept in a directory for each workspace, and it has to go together with
  // the records.
  EXPECT_FALSE(std::filesystem::exists(s.dataDir() / "media" / a.owner.accountUuid));
  // The other workspace keeps everything.
  EXPECT_EQ(h.get("/customers", b.owner.auth()).json().at("items").as_array().size(), 1u);
  EXPECT_EQ(h.get("/views", b.owner.auth()).json().as_array().size(), 1u);
  EXPECT_EQ(h.get("/users", b.owner.auth()).json().at("items").as_array().size(), 3u);
  EXPECT_EQ(h.get(std::string(bPicture)).status, 200);
  // The deleted workspace's addresses can sign up again.
  EXPECT_EQ(h.post("/users", {{"fullname", "Again"}, {"email", a.owner.email}, {"password", "Secret1!"}}).status, 201);
}

}  // namespace
}  // namespace fx::test
