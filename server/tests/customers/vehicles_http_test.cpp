// Vehicles over HTTP: the record's rules, display names, lists, the specification sheet, VIN
// decoding and the workshop's own makes and models.
#include "db/migrations.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fx::test {
namespace {

// What a vehicle test needs to build request bodies: the signed-in session, the uuid of one
// customer, and the workspace's equipment types as the server listed them.
struct Shop {
  Session session;
  std::string customer;
  json::array types;
  // Finds a field's id by its purpose, so tests do not depend on the order of the fields within a
  // type. The type is an index into the list, not an id, and at() throws when it is out of range.
  std::int64_t fieldId(int type, const char* purpose) const {
    for (const auto& f : types.at(type).at("fields").as_array())
      if (f.at("purpose").as_string() == purpose) return f.at("id").as_int64();
    // Stands for "no such field". Tests use it as false, both to assert that fields exist and to
    // search for the type that has one.
    return 0;
  }
};

// Opens a workspace and gives it a customer. Two shops on one server can use the same mobile,
// since numbers are unique within a workspace. The answers are not checked for status; a failed
// request shows up as an exception from at().
Shop shop(TestServer& s, const std::string& email) {
  Shop out;
  out.session = s.newAccount(email);
  // The characters are copied into the std::string before the temporary response they point into
  // is destroyed at the end of the statement.
  out.customer = s.http().post("/customers", {{"fullname", "Owner"}, {"mobile", "5145550101"}}, out.session.auth())
                     .json().at("uuid").as_string().c_str();
  out.types = s.http().get("/equipments", out.session.auth()).json().as_array();
  return out;
}

// A field value of the vehicle as it travels ("XYZ 9" with its quotes, a number bare); "" when absent.
std::string valueOf(const json::value& v, const char* purpose) {
  for (const auto& f : v.at("fieldValues").as_array())
    if (f.at("purpose").as_string() == purpose) return json::serialize(f.at("value"));
  // Differs from a field that is there but empty: its null value serializes as "null".
  return "";
}

// One Civic is carried through the whole test, and the later steps rest on the earlier ones: the
// counts on the vehicles added along the way, the sheet checks on the edits made before them.
TEST(VehiclesHttp, RecordRulesAndDisplayNames) {
  TestServer s;
  auto& h = s.http();
  const auto jo = shop(s, "jo@example.com");
  // Position 0 is used as the car type and position 1 as the machinery type from here on, so a
  // different count has to stop the test.
  ASSERT_EQ(jo.types.size(), 2u);  // every new workspace has a car type and a machinery type
  const auto carType = jo.types.at(0).at("id").as_int64();
  ASSERT_TRUE(jo.fieldId(0, "SERIAL_NUMBER") && jo.fieldId(0, "MAKE_MODEL_YEAR") && jo.fieldId(0, "MILEAGE") &&
              jo.fieldId(0, "REGISTRATION"));

  // The serial number is in lower case to show that it is stored in upper case, and the mileage is
  // the highest value accepted. The plate is given twice, as a metric and as the registration
  // field, with the same text.
  json::object car{{"customerUuid", jo.customer},
                   {"serialNumber", "2hgfc2f56kh512345"},
                   {"modelYear", 2019},
                   {"model", {{"id", 1863}, {"name", "Civic"}, {"make", {{"id", 474}, {"name", "Honda"}}}}},
                   {"type", {{"id", carType}}},
                   {"metric", {{"license", "ABC 123"}, {"mileage_in", 999999999}}},
                   {"fieldValues", json::array{{{"equipmentFieldId", jo.fieldId(0, "REGISTRATION")}, {"value", "ABC 123"}}}}};
  auto r = h.post("/mechs", {{"mech", car}}, jo.session.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  auto v = r.json().as_object();
  const std::string uuid(v.at("uuid").as_string());
  EXPECT_EQ(v.at("serialNumber").as_string(), "2HGFC2F56KH512345");
  EXPECT_EQ(v.at("displayName").as_string(), "2019 Honda Civic");
  EXPECT_EQ(v.at("metric").at("mileage_in").as_int64(), 999999999);
  EXPECT_EQ(v.at("customer").at("uuid").as_string(), jo.customer);
  EXPECT_EQ(v.at("fieldValues").at(0).at("field").at("purpose").as_string(), "REGISTRATION");
  // The type is answered with its full set of four fields, although the body gave a value for just
  // one of them.
  EXPECT_EQ(v.at("type").at("fields").as_array().size(), 4u);

  // One more than the 999999999 just stored. The save must fail as a whole, so the mileage read
  // back afterwards is still the old one.
  car["metric"].as_object()["mileage_in"] = 1000000000;
  r = h.put("/mechs/" + uuid, {{"mech", car}}, jo.session.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "Mileage value is too large");
  EXPECT_EQ(h.get("/mechs/" + uuid, jo.session.auth()).json().at("metric").at("mileage_in").as_int64(), 999999999);

  // Display names without make or model: "{year} {type} - UNKNOWN".
  const auto machinery = jo.types.at(1).at("id").as_int64();
  r = h.post("/mechs", {{"mech", {{"customerUuid", jo.customer}, {"modelYear", 2019}, {"type", {{"id", machinery}}}}}},
             jo.session.auth());
  EXPECT_EQ(r.json().at("displayName").as_string(), "2019 Machinerie - UNKNOWN");
  // A make chosen without a model.
  r = h.post("/mechs", {{"customerUuid", jo.customer}, {"model", {{"id", nullptr}, {"name", nullptr}, {"make", {{"id", 474}, {"name", "Honda"}}}}}},
             jo.session.auth());
  // This body was sent without the "mech" wrapper the others have; the route accepts both shapes.
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(r.json().at("model").at("make").at("name").as_string(), "Honda");
  EXPECT_TRUE(r.json().at("model").at("id").is_null());

  // The Civic, the machinery and the Honda without a model.
  EXPECT_EQ(h.get("/customers/" + jo.customer + "/mech", jo.session.auth()).json().at("items").as_array().size(), 3u);
  // The search text is in lower case while the stored serial number is in upper case, so the match
  // has to ignore case.
  auto list = h.get("/mechs?page=1&limit=30&search=2hgfc", jo.session.auth()).json();
  EXPECT_EQ(list.at("total").as_int64(), 1);
  // The two filters narrow each other: the customer alone has three vehicles, and one of them is
  // of the machinery type.
  EXPECT_EQ(h.get("/mechs?customerUuid=IS=" + jo.customer + "&typeId=IS=" + std::to_string(machinery), jo.session.auth())
                .json().at("total").as_int64(), 1);

  // Addressed by id as well as by uuid.
  const auto id = v.at("id").as_int64();
  EXPECT_EQ(h.get("/mechs/" + std::to_string(id), jo.session.auth()).json().at("uuid").as_string(), uuid);

  // The specification sheet: decoded from the VIN, then edited and kept.
  auto sheet = h.get("/mechs/" + std::to_string(id) + "/vehicle-data", jo.session.auth()).json();
  // Values on the sheet are text, even those that are numbers, such as "4" cylinders.
  EXPECT_EQ(sheet.at("model").as_string(), "Civic");
  EXPECT_EQ(sheet.at("engine").at("cylinders").as_string(), "4");
  // An edit names its entry by a code in the path. A code the sheet does not know is refused with
  // 400 and not added as a new entry.
  EXPECT_EQ(h.patch("/mechs/" + uuid + "/vehicle-data/TRIM", {{"value", "Sport"}}, jo.session.auth()).status, 200);
  EXPECT_EQ(h.patch("/mechs/" + uuid + "/vehicle-data/NOT_A_CODE", {{"value", "x"}}, jo.session.auth()).status, 400);
  // The code is flat but the answer is nested: ENGINE_DISPLACEMENT_CC comes back as displacementCC
  // under engine.
  EXPECT_EQ(h.patch("/mechs/" + uuid + "/vehicle-data/ENGINE_DISPLACEMENT_CC", {{"value", "1996"}}, jo.session.auth())
                .json().at("engine").at("displacementCC").as_string(), "1996");
  EXPECT_EQ(h.get("/mechs/" + uuid + "/vehicle-data", jo.session.auth()).json().at("trim").as_string(), "Sport");
  // A save that keeps the VIN keeps the sheet; a mended VIN reads it anew.
  ASSERT_EQ(h.put("/mechs/" + uuid, {{"mech", {{"modelYear", 2019}, {"serialNumber", "2HGFC2F56KH512345"}}}}, jo.session.auth()).status, 200);
  // "Sport" was typed by hand. Had the save decoded the VIN again, the edit would have been
  // overwritten, so its survival shows that an unchanged serial number leaves the sheet alone.
  EXPECT_EQ(h.get("/mechs/" + uuid + "/vehicle-data", jo.session.auth()).json().at("trim").as_string(), "Sport");
  // The serial number now differs from the stored one, so the sheet is decoded afresh and the
  // typed "Sport" gives way to the "EX-V6" of the new VIN.
  ASSERT_EQ(h.put("/mechs/" + uuid, {{"mech", {{"serialNumber", "1HGCM82633A004352"}}}}, jo.session.auth()).status, 200);
  sheet = h.get("/mechs/" + uuid + "/vehicle-data", jo.session.auth()).json();
  EXPECT_EQ(sheet.at("model").as_string(), "Accord");
  EXPECT_EQ(sheet.at("trim").as_string(), "EX-V6");

  // Another workspace sees none of it.
  const auto other = shop(s, "other@example.com");
  // The uuid, the numeric id and the sheet are three ways to the same vehicle, and each has to
  // check the workspace for itself.
  for (const auto& path : {"/mechs/" + uuid, "/mechs/" + std::to_string(id), "/mechs/" + uuid + "/vehicle-data"})
    EXPECT_EQ(h.get(path, other.session.auth()).status, 404) << path;
  EXPECT_EQ(h.del("/mechs/" + uuid, other.session.auth()).status, 404);
  // A foreign customer is answered with 404, as if it did not exist. A foreign type on one of the
  // shop's own customers, in the next request, is a fault in the body and gets 400.
  EXPECT_EQ(h.post("/mechs", {{"mech", {{"customerUuid", jo.customer}}}}, other.session.auth()).status, 404);
  EXPECT_EQ(h.post("/mechs", {{"mech", {{"customerUuid", other.customer}, {"type", {{"id", carType}}}}}}, other.session.auth()).status, 400);
  // Neither refused creation may leave a vehicle behind.
  EXPECT_EQ(h.get("/mechs", other.session.auth()).json().at("total").as_int64(), 0);

  // The owner can still delete the vehicle, so the other workspace's attempt above did not remove
  // it.
  EXPECT_EQ(h.del("/mechs/" + uuid, jo.session.auth()).status, 204);
  EXPECT_EQ(h.get("/mechs/" + uuid, jo.session.auth()).status, 404);
}

// Mileage and registration are both a field of the car type and a value of the vehicle: whichever
// a save changed wins, and both then say the same.
TEST(VehiclesHttp, LinkedFieldsAndMetricStayTogether) {
  TestServer s;
  auto& h = s.http();
  const auto jo = shop(s, "jo@example.com");
  const auto mileage = jo.fieldId(0, "MILEAGE"), registration = jo.fieldId(0, "REGISTRATION");
  // Builds a save that carries both copies of mileage and plate, as the metric and as field
  // values, so each step can change one side and leave the other as stored.
  auto body = [&](json::value metric, std::int64_t km, const char* plate) {
    return json::object{{"mech", {{"customerUuid", jo.customer}, {"metric", metric},
                                  {"fieldValues", json::array{{{"equipmentFieldId", mileage}, {"value", km}},
                                                              {{"equipmentFieldId", registration}, {"value", plate}}}}}}};
  };
  // With no metric given, the fields fill it in, and both sides start out at 12000 and "ABC 123".
  auto r = h.post("/mechs", body(nullptr, 12000, "ABC 123"), jo.session.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const std::string uuid(r.json().at("uuid").as_string());
  EXPECT_EQ(r.json().at("metric").at("mileage_in").as_int64(), 12000);
  EXPECT_EQ(r.json().at("metric").at("license").as_string(), "ABC 123");

  // The form changed the fields and carried the metric along unchanged: the fields win.
  r = h.put("/mechs/" + uuid, body({{"license", "ABC 123"}, {"mileage_in", 12000}}, 13000, "XYZ 9"), jo.session.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  // The metric sent equals what was stored, 12000, while the field says 13000. The side that
  // differs from the stored value is taken as the change, here for the plate too.
  EXPECT_EQ(r.json().at("metric").at("mileage_in").as_int64(), 13000);
  EXPECT_EQ(r.json().at("metric").at("license").as_string(), "XYZ 9");

  // The metric changed and the fields were carried along: the metric wins, and the fields follow.
  r = h.put("/mechs/" + uuid, body({{"license", "XYZ 9"}, {"mileage_in", 14000}}, 13000, "XYZ 9"), jo.session.auth());
  // Now 13000 is stored: the field repeats it and the metric says 14000, so the metric is the
  // change and the field is rewritten to match. The plate is the same on both sides and stays.
  EXPECT_EQ(r.json().at("metric").at("mileage_in").as_int64(), 14000);
  EXPECT_EQ(valueOf(r.json(), "MILEAGE"), "14000");
  EXPECT_EQ(valueOf(r.json(), "REGISTRATION"), R"("XYZ 9")");
}

// Mileage is a whole number wherever it is given, the vehicle's metric or the type's mileage field:
// anything else is refused at its field and changes nothing; it is stored and answered as a number.
TEST(VehiclesHttp, MileageIsAWholeNumber) {
  TestServer s;
  auto& h = s.http();
  const auto jo = shop(s, "jo@example.com");
  const auto field = jo.fieldId(0, "MILEAGE");
  auto r = h.post("/mechs", {{"mech", {{"customerUuid", jo.customer}, {"metric", {{"mileage_in", 5000}}}}}}, jo.session.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const std::string uuid(r.json().at("uuid").as_string());

  // The given value is JSON, so the text "12.5" and the number 12.5 can be told apart. The stored
  // value is what the mileage serializes to afterwards, with "null" for a cleared one.
  struct Case { json::value given; long status; std::string message; std::string stored; };
  // A refused value leaves the 5000 set before each case. Text that reads as a whole number is
  // accepted but kept as a number: "120000" comes back without quotes. A negative number has a
  // message of its own, apart from the one for a wrong type.
  const Case cases[] = {
      {"abc", 400, "ERR_MILEAGE_INVALID_TYPE_NUMBER", "5000"},
      {"12.5", 400, "ERR_MILEAGE_INVALID_TYPE_NUMBER", "5000"},
      {12.5, 400, "ERR_MILEAGE_INVALID_TYPE_NUMBER", "5000"},
      {"-3", 400, "ERR_MILEAGE_MIN_VALUE", "5000"},
      {-3, 400, "ERR_MILEAGE_MIN_VALUE", "5000"},
      {"120000", 200, "", "120000"},
      {120000, 200, "", "120000"},
      {nullptr, 200, "", "null"},
  };
  for (const auto& c : cases) {
    // Each value goes in by both routes, because the same rule has to hold for the vehicle's
    // metric and for the field of its type.
    for (const bool asField : {false, true}) {
      const auto label = json::serialize(c.given) + (asField ? " in the mileage field" : " as metric.mileage_in");
      // Start each case from a known mileage.
      ASSERT_EQ(h.put("/mechs/" + uuid, {{"mech", {{"metric", {{"mileage_in", 5000}}}}}}, jo.session.auth()).status, 200);
      // The body holds just the side under test. Sending both would bring in the rule that the
      // changed side wins and blur which of them was checked.
      json::object mech;
      if (asField) mech["fieldValues"] = json::array{{{"equipmentFieldId", field}, {"value", c.given}}};
      else mech["metric"] = {{"mileage_in", c.given}};
      r = h.put("/mechs/" + uuid, {{"mech", mech}}, jo.session.auth());
      EXPECT_EQ(r.status, c.status) << label << " " << r.body;
      if (c.status == 400) {
        EXPECT_EQ(r.json().at("message").as_string(), c.message) << label;
        // The error names the place in the body as it was sent; the 0 is the position within
        // fieldValues, not the id of the field.
        EXPECT_EQ(r.json().at("details").at(0).at("field").as_string(),
                  asField ? "fieldValues.0.value" : "metric.mileage_in") << label;
      }
      // An emptied field leaves the vehicle's mileage as it was; an emptied metric clears it.
      const std::string stored = asField && c.given.is_null() ? "5000" : c.stored;
      const auto v = h.get("/mechs/" + uuid, jo.session.auth()).json();
      const auto& metric = v.at("metric");
      // The metric as a whole may be null, so it is tested before at() looks inside it.
      EXPECT_EQ(metric.is_null() ? "null" : json::serialize(metric.at("mileage_in")), stored) << label;
      // After an accepted save by field, the field must show the vehicle's mileage again. For the
      // emptied field that means 5000 comes back in it.
      if (asField && c.status == 200) EXPECT_EQ(valueOf(v, "MILEAGE"), stored) << label;
    }
  }
}

// Mileage kept as text before it became a number: the migration converts what reads as a whole
// number (grouping spaces allowed) and leaves the rest empty; a vehicle without a mileage takes it.
TEST(VehiclesHttp, MigrationTurnsTypedMileageIntoNumbers) {
  TestServer s;
  auto& h = s.http();
  const auto jo = shop(s, "jo@example.com");
  const auto field = jo.fieldId(0, "MILEAGE");
  // Each typed text with the JSON expected after the conversion. 1000000000 is a whole number but
  // one above the highest mileage, so it is emptied like the words are.
  const std::pair<const char*, const char*> cases[] = {
      {"84250", "84250"}, {" 120 000 ", "120000"}, {"abc", "null"}, {"12.5", "null"}, {"-3", "null"}, {"", "null"},
      {"1000000000", "null"},
  };
  std::vector<std::string> vehicles;
  // One vehicle per case, at the same index. The value 1 is a placeholder that makes the field
  // value row exist, so that its text can be overwritten below.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto r = h.post("/mechs", {{"mech", {{"customerUuid", jo.customer}, {"fieldValues", json::array{{{"equipmentFieldId", field}, {"value", 1}}}}}}},
                    jo.session.auth());
    ASSERT_EQ(r.status, 201) << r.body;
    vehicles.emplace_back(r.json().at("uuid").as_string());
  }
  std::string conversion;
  // Takes the migration from the set for the database in use and keeps it from its first UPDATE of
  // the field values onwards; what stands before that is not run again. If the statement were not
  // found, substr would throw.
  for (const auto& m : db::embeddedMigrations(s.app().services().db.dialect()))
    if (m.name.find("vehicle_mileage_numbers") != std::string_view::npos)
      conversion = std::string(m.sql.substr(m.sql.find("UPDATE vehicle_field_values")));
  // An empty script would change nothing and surface later as wrong mileages, so a migration that
  // was not found by name stops the test here.
  ASSERT_FALSE(conversion.empty());
  {
    // The block gives the leased connection back before the vehicles are read over HTTP.
    auto c = s.app().services().db.lease();
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      // Puts the vehicle into the state the migration expects: no mileage of its own, the typed
      // text in value and no number beside it. This goes straight to the tables because the HTTP
      // routes refuse such texts. With mileage_in left set, the converted number would have
      // nothing to fill.
      c.exec("UPDATE vehicles SET mileage_in = NULL WHERE uuid = :uuid", {{"uuid", vehicles[i]}});
      c.exec("UPDATE vehicle_field_values SET value = :value, number_value = NULL "
             "WHERE vehicle_id = (SELECT id FROM vehicles WHERE uuid = :uuid)",
             {{"value", std::string(cases[i].first)}, {"uuid", vehicles[i]}});
    }
    c.script(conversion);
  }
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    const auto v = h.get("/mechs/" + vehicles[i], jo.session.auth()).json();
    // The converted field and the vehicle's own mileage must agree, including where both end up
    // empty.
    EXPECT_EQ(valueOf(v, "MILEAGE"), cases[i].second) << cases[i].first;
    const auto& metric = v.at("metric");
    EXPECT_EQ(metric.is_null() ? "null" : json::serialize(metric.at("mileage_in")), cases[i].second) << cases[i].first;
  }
}

// Engine hours are typed as text: a reading in tenths sets the whole hours and is kept as typed, and
// words never silently become the previous reading.
TEST(VehiclesHttp, EngineHoursKeepWhatWasTyped) {
  TestServer s;
  auto& h = s.http();
  const auto jo = shop(s, "jo@example.com");
  // The type is found by the field it has, not by its position in the list; fieldId gives 0, and
  // so false, for a type without engine hours.
  int machinery = -1;
  for (int t = 0; t < static_cast<int>(jo.types.size()); ++t)
    if (jo.fieldId(t, "ENGINE_HOURS")) machinery = t;
  // Left at -1, the index would make the next lookups throw instead of failing with a readable
  // message.
  ASSERT_GE(machinery, 0);
  const auto hours = jo.fieldId(machinery, "ENGINE_HOURS");
  const auto type = jo.types.at(machinery).at("id");
  // Sends the metric and the typed text together, as a form would, so that each step can change
  // either one.
  auto body = [&](json::value metric, const char* typed) {
    return json::object{{"mech", {{"customerUuid", jo.customer}, {"type", {{"id", type}}}, {"metric", metric},
                                  {"fieldValues", json::array{{{"equipmentFieldId", hours}, {"value", typed}}}}}}};
  };
  auto r = h.post("/mechs", body(nullptr, "1200"), jo.session.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const std::string uuid(r.json().at("uuid").as_string());

  // The steps are a chain: each starts from the hours and the text the one before it left, so they
  // cannot be reordered or run alone.
  struct Step {
    std::int64_t carried;  // the metric the form sends along
    const char* typed;
    std::int64_t hours;    // then stored
    const char* field;
  };
  // Tenths are cut off, not rounded, and a comma works as the decimal mark: "1260,5" gives 1260.
  // In the fourth step the carried 1400 differs from the stored 1260 while the words are
  // unchanged, so the metric wins and the text becomes "1400". In the last, 1400 is merely carried
  // along and the typed 1390.7 wins, although it is lower.
  const Step steps[] = {
      {1200, "1250.5", 1250, "1250.5"},
      {1250, "1260,5", 1260, "1260,5"},
      {1260, "about 1300", 1260, "about 1300"},   // words: the reading stays, the words too
      {1400, "about 1300", 1400, "1400"},         // a new reading replaces the words
      {1400, "1390.7", 1390, "1390.7"},         // a corrected reading
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    r = h.put("/mechs/" + uuid, body({{"engineHours", step.carried}}, step.typed), jo.session.auth());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json().at("metric").at("engineHours").as_int64(), step.hours);
    // The field is answered as text throughout, even when it was filled from the numeric metric.
    EXPECT_EQ(r.json().at("fieldValues").at(0).at("value").as_string(), step.field);
  }
}

TEST(VehiclesHttp, DecodesVins) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  struct Case { const char* vin; int year; const char* make; const char* model; };
  // The tenth character of a VIN gives the model year: the 3 in 1HGCM82633A004352 reads as 2003
  // and the K in 5YJ3E1EA2KF317000 as 2019. The last VIN is in lower case and must decode like the
  // others.
  const Case valid[] = {
      {"1HGCM82633A004352", 2003, "Honda", "Accord"},   {"1FTFW1ET9DFC10312", 2013, "Ford", "F-150"},
      {"5YJ3E1EA2KF317000", 2019, "Tesla", "Model 3"},  {"2T1BURHE2JC014572", 2018, "Toyota", "Corolla"},
      {"3VW2K7AJ3EM388202", 2014, "Volkswagen", "Jetta"}, {"JH4KA7561PC008269", 1993, "Acura", "Legend"},
      {"WBA3A5C51CF256651", 2012, "BMW", "328i"},       {"2hgfc2f56kh512345", 2019, "Honda", "Civic"},
  };
  for (const auto& c : valid) {
    const auto r = h.get(std::string("/vin/") + c.vin, jo.auth());
    ASSERT_EQ(r.status, 200) << c.vin << " " << r.body;
    const auto j = r.json();
    EXPECT_EQ(j.at("modelYear").as_int64(), c.year) << c.vin;
    EXPECT_EQ(j.at("model").at("make").at("name").as_string(), c.make) << c.vin;
    EXPECT_EQ(j.at("model").at("name").as_string(), c.model) << c.vin;
  }
  // The first differs from the valid Accord VIN only in its ninth character, the check digit, 4
  // for 3. The last three have I, O or Q in tenth place, letters that a VIN never contains.
  for (const char* bad : {"1HGCM82643A004352" /* check digit */, "1HGCM82633A00435" /* 16 */, "1HGCM8263IA004352",
                          "1HGCM8263OA004352", "1HGCM8263QA004352"}) {
    const auto r = h.get(std::string("/vin/") + bad, jo.auth());
    EXPECT_EQ(r.status, 400) << bad;
    EXPECT_EQ(r.json().at("message").as_string(), "ERR_VIN_INVALID") << bad;
  }
  // This route answers with the make as plain text, not as a nested object. Given a serial number
  // that is no VIN, it returns an empty make where /vin/ would refuse it.
  EXPECT_EQ(h.get("/nhtsa/decode/1HGCM82633A004352", jo.auth()).json().at("make").as_string(), "Honda");
  EXPECT_EQ(h.get("/nhtsa/decode/TRACTOR-42", jo.auth()).json().at("make").as_string(), "");
}

TEST(VehiclesHttp, OwnMakesAndModelsStayInTheirWorkspace) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto other = s.newAccount("other@example.com");

  auto makes = h.get("/nhtsa/makes?search=honda&take=50", jo.auth()).json().as_array();
  ASSERT_FALSE(makes.empty());
  EXPECT_EQ(makes.at(0).at("name").as_string(), "Honda");
  // The picker opens on the makes a shop meets every day, then the rest of the catalogue, each once.
  const auto opening = h.get("/nhtsa/makes?take=30", jo.auth()).json().as_array();
  std::vector<std::string> names;
  for (const auto& m : opening) names.emplace_back(m.at("name").as_string());
  // The checks below reach the first five names and names[29], so fewer than thirty has to stop
  // the test.
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(std::vector(names.begin(), names.begin() + 5), (std::vector<std::string>{"Acura", "Audi", "BMW", "Buick", "Cadillac"}));
  EXPECT_TRUE(std::find(names.begin(), names.end(), "Toyota") != names.end());
  // Skipping 28 and taking 2 gives positions 28 and 29, so the second entry must be the last of
  // the thirty. The order has to be the same however the list is cut into pages.
  EXPECT_EQ(h.get("/nhtsa/makes?take=2&skip=28", jo.auth()).json().at(1).at("name").as_string(), names[29]);
  auto r = h.post("/nhtsa/makes", {{"name", "Atelier Maison"}}, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto makeId = r.json().at("id").as_int64();
  EXPECT_EQ(r.json().at("source").as_string(), "USER");
  // The same name in another case returns the make already there, with its id, instead of adding a
  // second one.
  EXPECT_EQ(h.post("/nhtsa/makes", {{"name", "atelier maison"}}, jo.auth()).json().at("id").as_int64(), makeId);

  r = h.post("/nhtsa/" + std::to_string(makeId) + "/models", {{"name", "Remorque 3000"}}, jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(h.get("/nhtsa/" + std::to_string(makeId) + "/models", jo.auth()).json().at(0).at("name").as_string(), "Remorque 3000");
  EXPECT_EQ(h.get("/nhtsa/makes?search=atelier", jo.auth()).json().at(0).at("source").as_string(), "USER");

  // A workshop's own make is left out of another's search, and its id opens neither the reading
  // nor the adding of models there.
  EXPECT_TRUE(h.get("/nhtsa/makes?search=atelier", other.auth()).json().as_array().empty());
  EXPECT_EQ(h.get("/nhtsa/" + std::to_string(makeId) + "/models", other.auth()).status, 404);
  EXPECT_EQ(h.post("/nhtsa/" + std::to_string(makeId) + "/models", {{"name", "X"}}, other.auth()).status, 404);

  // Models of a public make, with one the workshop added.
  h.post("/nhtsa/474/models", {{"name", "Civic Type Z"}}, jo.auth());
  auto models = h.get("/nhtsa/474/models", jo.auth()).json().as_array();
  // The workshop's own model comes ahead of those from the catalogue, which are still listed after
  // it.
  EXPECT_EQ(models.at(0).at("name").as_string(), "Civic Type Z");
  EXPECT_GT(models.size(), 10u);

  // Excluded makes leave the list; `id` brings one back when asked.
  const auto honda = makes.at(0).at("id").as_int64();
  r = h.post("/exclusions/makes", {{"makeIds", {honda}}}, jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(h.get("/exclusions/makes", jo.auth()).json().as_array().size(), 1u);
  // The search must still turn up some other make with "honda" in its name, because at(0) throws
  // on an empty list.
  EXPECT_NE(h.get("/nhtsa/makes?search=honda&take=5", jo.auth()).json().at(0).at("id").as_int64(), honda);
  EXPECT_TRUE(h.get("/exclusions/makes", other.auth()).json().as_array().empty());
  // The id belongs to the first workshop's own make, so the other workspace cannot name it even to
  // exclude it.
  EXPECT_EQ(h.post("/exclusions/makes", {{"makeIds", {makeId}}}, other.auth()).status, 400);
}

}  // namespace
}  // namespace fx::test
