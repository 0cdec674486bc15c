// Workspace basics: the account and its preferences, business profile, onboarding, search, contact.
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

TEST(WorkspaceHttp, PreferencesReadBothWaysAndSaveWhole) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");

  // The same record is reachable by two routes, and the first comparison holds them to identical
  // content. The values after it are the defaults of a new account.
  auto viaAccounts = h.get("/accounts", jo.auth()).json().at("preferences");
  auto viaPreferences = h.get("/account/preferences", jo.auth()).json().at("preferences");
  EXPECT_EQ(viaAccounts, viaPreferences);
  EXPECT_EQ(viaAccounts.at("dateTime").at("dateFormat").as_string(), "MM/DD/YYYY");
  EXPECT_EQ(viaAccounts.at("language").as_string(), "fr-CA");
  EXPECT_EQ(viaAccounts.at("worksheetStartNumber").as_int64(), 1);

  // Every value differs from the defaults checked above where one was checked, so a save that did
  // nothing cannot pass. The hourly rate is a string, which keeps "95.50" with its trailing zero.
  const auto record = json::parse(R"({"invoiceStartNumber":1000,"worksheetStartNumber":50,"language":"en",
      "currency":"USD","dateTime":{"dateFormat":"YYYY-MM-DD","timeFormat":"hh:mm A","timezone":"Europe/Paris"},
      "hourlyRates":{"rateType":"STANDARD","valuePerUnit":"95.50"},
      "legal":{"registrationNumber":"123","legalForm":"SAS","shareCapital":"1000","registrationCity":"Lyon"},
      "showCustomerTaxId":false})");
  auto r = h.put("/account/preferences", record, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const auto saved = h.get("/accounts", jo.auth()).json().at("preferences");
  // Compares whole documents: a field that the server dropped, altered or added would fail here,
  // while the order of keys does not matter.
  EXPECT_EQ(saved, record);
  // A partial record keeps what it leaves out; the other workspace is untouched.
  h.put("/account/preferences", json::parse(R"({"currency":"EUR"})"), jo.auth());
  // The 50 comes from the full save; the second request named only the currency.
  EXPECT_EQ(h.get("/account/preferences", jo.auth()).json().at("preferences").at("worksheetStartNumber").as_int64(), 50);
  // CAD is neither of the currencies saved by the first account, so nothing leaked across
  // workspaces.
  EXPECT_EQ(h.get("/accounts", other.auth()).json().at("preferences").at("currency").as_string(), "CAD");

  // Workspace-wide settings take an administrator: an employee reads them and changes nothing.
  const auto employee = s.addMember(jo, "employee@example.com", "EMPLOYEE");
  EXPECT_EQ(h.get("/account/preferences", employee.auth()).status, 200);
  for (const auto& [path, body] : {std::pair{"/account/preferences", R"({"currency":"USD"})"},
                                   std::pair{"/exclusions/makes", R"({"makeIds":[]})"}}) {
    SCOPED_TRACE(path);
    // The path also picks the verb, PUT for preferences and POST for exclusions. It is a C string,
    // so one side is made a std::string to compare text rather than pointers.
    r = path == std::string("/account/preferences") ? h.put(path, json::parse(body), employee.auth())
                                                     : h.post(path, json::parse(body), employee.auth());
    EXPECT_EQ(r.status, 403) << r.body;
  }
  // Still the owner's EUR, not the USD that the employee tried to set.
  EXPECT_EQ(h.get("/account/preferences", jo.auth()).json().at("preferences").at("currency").as_string(), "EUR");
  const auto admin = s.addMember(jo, "admin@example.com", "ADMINISTRATOR");
  // Saves the value already in place, so the EUR check at the end of the test still holds.
  EXPECT_EQ(h.put("/account/preferences", json::parse(R"({"currency":"EUR"})"), admin.auth()).status, 200);

  struct Case { const char* body; const char* code; };
  // Each body breaks one rule and is matched with the exact text expected. The first expects a
  // plain sentence where the others expect a code.
  const Case refusals[] = {
      {R"({"hourlyRates":{"valuePerUnit":"12,5"}})", "Must be a valid decimal number"},
      {R"({"dateTime":{"dateFormat":"D.M.Y"}})", "ERR_DATETIME_DATEFORMAT_INVALID_ENUM"},
      {R"({"dateTime":{"timezone":"Mars/Base"}})", "ERR_DATETIME_TIMEZONE_INVALID"},
      {R"({"worksheetStartNumber":-1})", "ERR_WORKSHEETSTARTNUMBER_MIN_VALUE"},
      {R"({"worksheetStartNumber":1.5})", "ERR_WORKSHEETSTARTNUMBER_INVALID_TYPE_INTEGER"},
      {R"({"hourlyRates":{"rateType":"HOURLY"}})", "ERR_HOURLYRATES_RATETYPE_INVALID_ENUM"},
  };
  for (const auto& c : refusals) {
    r = h.request("PUT", "/account/preferences", c.body, jo.auth());
    EXPECT_EQ(r.status, 400) << c.body;
    // Here the text sits in the first entry of details, unlike the saved views, whose tests read
    // it from the top-level message.
    EXPECT_EQ(r.json().at("details").at(0).at("message").as_string(), c.code) << r.body;
  }
  EXPECT_EQ(h.get("/account/preferences", jo.auth()).json().at("preferences").at("currency").as_string(), "EUR");
}

TEST(WorkspaceHttp, HealthBrandSetupSearchContact) {
  TestServer s;
  auto& h = s.http();
  // The whole body is compared, so a change of version number has to be made here too.
  EXPECT_EQ(h.get("/health").body, R"({"version":"0.46.0"})");
  const auto jo = s.newAccount("jo@example.com");

  const auto brand = h.get("/brands", jo.auth()).json().as_object();
  EXPECT_TRUE(brand.contains("uuid"));
  // Only the presence of each key is checked; a new account's address may hold any value under it.
  for (const char* k : {"street_number", "address_line_1", "address_line_2", "city", "region", "country", "postcode", "name"})
    EXPECT_TRUE(brand.at("address").as_object().contains(k)) << k;

  auto features = h.get("/features/setup", jo.auth()).json().as_array();
  // Stops the test before features[0] is read from an empty list.
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].at("type").as_string(), "SETUP");
  const std::string id(features[0].at("id").as_string());
  const auto other = s.newAccount("other@example.com");
  // The other workspace tries first: its 404 must leave the feature open, so that the owner can
  // still complete it on the next line.
  EXPECT_EQ(h.post("/features/" + id + "/complete", json::object{}, other.auth()).status, 404);
  EXPECT_EQ(h.post("/features/" + id + "/complete", json::object{}, jo.auth()).status, 200);
  EXPECT_TRUE(h.get("/features/setup", jo.auth()).json().as_array().empty());
  // Completion belongs to one workspace; the other account keeps its own set-up entry.
  EXPECT_EQ(h.get("/features/setup", other.auth()).json().as_array().size(), 1u);

  // A new workspace matches nothing, yet all three groups must be present as empty arrays, with no
  // further keys.
  EXPECT_EQ(h.get("/search?q=brake%20pads", jo.auth()).json(), json::parse(R"({"clients":[],"workorders":[],"invoices":[]})"));

  // Covers a text that is too short, one of blanks only and an empty one. The six blanks show that
  // length alone is not enough.
  for (const char* refused : {"hi", "      ", ""}) EXPECT_EQ(h.post("/contact", {{"message", refused}}, jo.auth()).status, 400) << refused;
  // Two letters and three blanks make five characters. "hi" is refused and this is not, so the
  // trailing blanks count towards the length.
  EXPECT_EQ(h.post("/contact", {{"message", "ok   "}}, jo.auth()).status, 201);  // what the dialog lets through
  EXPECT_EQ(h.post("/contact", {{"message", "How do I print a work order?"}}, jo.auth()).status, 201);
  const auto mail = s.waitForMail("support@ferrovex.app", 1);
  EXPECT_NE(mail.find("How do I print a work order?"), std::string::npos);
  // The mail must name the sender's account as well as carry the text.
  EXPECT_NE(mail.find(jo.accountUuid), std::string::npos);
}

}  // namespace
}  // namespace fx::test
