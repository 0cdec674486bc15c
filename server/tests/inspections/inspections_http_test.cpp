// Inspection templates and inspections over HTTP: the starter template, validation, the snapshot an
// inspection keeps, progress and completion, saves arriving out of order, findings becoming task lines
// once, and records kept to their workspace.
#include "support/pictures.h"
#include "support/test_server.h"
#include "workorders/worksheet_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace fx::test {
namespace {

// Builds one checkpoint for a template. Without a serviceId it is sent as null, meaning that no
// service is linked.
json::object item(const char* label, const char* type, json::value serviceId = nullptr) {
  return {{"label", label}, {"type", type}, {"required", false}, {"serviceId", serviceId}};
}

// Two sections: Brakes (pads CHECK, disc MEASURE) and Checks (notes TEXT, plate PHOTO_REQUIRED).
json::object templateBody(const char* name, json::value serviceId = nullptr) {
  // Four checkpoints in all, two per section, which the progress test relies on: one answer is 25
  // percent. The service is linked to Pads only, so Disc shows what happens without one.
  return {{"name", name},
          {"description", "Spring check"},
          {"isDefault", false},
          {"sections",
           json::array{json::object{{"name", "Brakes"}, {"order", 0},
                                    {"items", json::array{item("Pads", "CHECK", serviceId), item("Disc", "MEASURE")}}},
                       json::object{{"name", "Checks"}, {"order", 1},
                                    {"items", json::array{item("Notes", "TEXT"), item("Plate", "PHOTO_REQUIRED")}}}}}};
}

// Builds the answer for one checkpoint, found by its section and item positions counted from 0. A
// revision of 0 is left out of the JSON altogether, so a caller that wants saves ordered has to
// pass 1 or more.
json::object answer(int s, int i, json::value value, json::value severity = nullptr, std::int64_t revision = 0) {
  json::object o{{"sectionIndex", s}, {"itemIndex", i}, {"value", value}, {"severity", severity}};
  if (revision) o["revision"] = revision;
  return o;
}

// A server with one account and one worksheet, plus shortcuts for the requests the tests repeat.
// The members depend on their order: the client comes from the server, the account from the
// server, and the worksheet is created with both. Moving one up would use others before they are
// initialised.
struct Fixture {
  TestServer s;
  HttpClient& h = s.http();
  Session jo = s.newAccount("jo@example.com");
  std::string worksheet = text(newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}}), "uuid");

  std::string newTemplate(const json::object& body) {
    const auto r = h.post("/inspection-templates", body, jo.auth());
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros work only in functions returning
    // void.
    EXPECT_EQ(r.status, 201) << r.body;
    return text(r.json(), "uuid");
  }
  std::string inspections() const { return "/worksheets/" + worksheet + "/inspections"; }
  // Returns the whole inspection and not just its uuid, so a test can compare the snapshot taken
  // at this moment with later ones.
  json::value start(const std::string& templateUuid) {
    const auto r = h.post(inspections(), {{"templateUuid", templateUuid}}, jo.auth());
    EXPECT_EQ(r.status, 201) << r.body;
    return r.json();
  }
  // Hands back the raw result without checking the status, since the tests also use it for saves
  // that must be refused.
  HttpResult save(const std::string& inspection, json::object body) {
    return h.put(inspections() + "/" + inspection, body, jo.auth());
  }
  // A picture uploaded for a checkpoint (multipart with its positions).
  HttpResult upload(const std::string& inspection, int s, int i) {
    // The parameter s hides the server member of the same name, hence this->s.
    const auto png = picture(this->s.dataDir() / "made", "plate.png", "convert -size 64x48 xc:orange OUT");
    // In the body a boundary is preceded by two more dashes, and the last one is also followed by
    // two; the Content-Type header below carries it as it is here.
    const std::string b = "----inspectionform";
    std::string body;
    // The two positions go as form fields ahead of the file, with numbers written as text because
    // multipart fields have no types.
    for (const auto& [k, v] : {std::pair<std::string, std::string>{"sectionIndex", std::to_string(s)}, {"itemIndex", std::to_string(i)}})
      body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + k + "\"\r\n\r\n" + v + "\r\n";
    body += "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"plate.png\"\r\nContent-Type: image/png\r\n\r\n" +
            png + "\r\n--" + b + "--\r\n";
    auto headers = jo.auth();
    headers.push_back("Content-Type: multipart/form-data; boundary=" + b);
    return h.request("POST", inspections() + "/" + inspection + "/media", body, headers);
  }
  // The worksheet's task lines as the server lists them now; called again after a change, it gives
  // the new state.
  json::array lines() {
    return h.get("/worksheets/" + worksheet + "/entries", jo.auth()).json().at("list").as_array();
  }
};

TEST(InspectionTemplatesHttp, EveryWorkspaceStartsWithAReadOnlyStarterThatCanBeDuplicated) {
  Fixture f;
  auto r = f.h.get("/inspection-templates", f.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const auto list = r.json().at("list").as_array();
  ASSERT_EQ(list.size(), 1u);
  // The list holds just this one, so nobody had to create it: it came with the account.
  const auto starter = list[0];
  EXPECT_TRUE(starter.at("isSystem").as_bool());
  EXPECT_TRUE(starter.at("isDefault").as_bool());
  EXPECT_EQ(text(starter, "name"), "Inspection du véhicule");  // the workspace's language
  EXPECT_EQ(starter.at("sections").as_array().size(), 5u);
  const auto uuid = text(starter, "uuid");

  // The body is a valid one, so the 403 is about the template being the system's and not about its
  // content.
  EXPECT_EQ(f.h.put("/inspection-templates/" + uuid, templateBody("Mine"), f.jo.auth()).status, 403);
  EXPECT_EQ(f.h.del("/inspection-templates/" + uuid, f.jo.auth()).status, 403);
  r = f.h.post("/inspection-templates/" + uuid + "/duplicate", json::object{}, f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto copy = r.json();
  EXPECT_FALSE(copy.at("isSystem").as_bool());
  // The copy takes over the sections in full but not the system flag, which is what makes it
  // editable.
  EXPECT_EQ(copy.at("sections"), starter.at("sections"));
  r = f.h.put("/inspection-templates/" + text(copy, "uuid"), templateBody("Mine"), f.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(text(r.json(), "name"), "Mine");
  // The copy was just saved with isDefault false, so the filter leaves the starter alone.
  EXPECT_EQ(f.h.get("/inspection-templates?isDefault=true", f.jo.auth()).json().at("list").as_array().size(), 1u);
  EXPECT_EQ(f.h.del("/inspection-templates/" + text(copy, "uuid"), f.jo.auth()).status, 204);

  // Sections and items come back in their order, numbered by position; MEASURE keeps its options.
  auto body = templateBody("Ordered");
  auto& sections = body["sections"].as_array();
  // Brakes moves from 0 to 5 and so falls behind Checks, which has 1. The saved numbers close the
  // gap: Brakes comes back with order 1, not 5.
  sections[0].as_object()["order"] = 5;
  // One limit is sent as text and the other as a number; both must come back as numbers, 2 and 30.
  sections[0].as_object()["items"].as_array()[1].as_object()["options"] = {{"unit", "mm"}, {"min", "2"}, {"max", 30}};
  r = f.h.post("/inspection-templates", body, f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto saved = r.json().at("sections").as_array();
  EXPECT_EQ(text(saved[0], "name"), "Checks");
  EXPECT_EQ(saved[1].at("order").as_int64(), 1);
  const auto options = saved[1].at("items").as_array()[1].at("options");
  EXPECT_EQ(options.at("unit").as_string(), "mm");
  EXPECT_EQ(options.at("min").to_number<double>(), 2.0);
  EXPECT_EQ(options.at("max").to_number<double>(), 30.0);
}

TEST(InspectionTemplatesHttp, RefusesAnIncompleteTemplateWithEveryCode) {
  Fixture f;
  struct Case {
    const char* what;
    // Spoils a body that is otherwise valid, so the codes in the answer can come only from this
    // change.
    std::function<void(json::object&)> change;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"no name", [](json::object& b) { b["name"] = "  "; }, {"ERR_NAME_REQUIRED"}},
      {"no section", [](json::object& b) { b["sections"] = json::array{}; }, {"ERR_SECTIONS_MIN_ONE"}},
      {"unnamed section and empty label",
       [](json::object& b) {
         // Checks loses its name and its first item gets a blank label. Both are reported in one
         // answer, the section's code before the item's, and a label of spaces counts as empty.
         auto& s = b["sections"].as_array()[1].as_object();
         s["name"] = "";
         s["items"].as_array()[0].as_object()["label"] = " ";
       },
       {"ERR_SECTION_NAME_REQUIRED", "ERR_LABEL_REQUIRED"}},
      {"section without items", [](json::object& b) { b["sections"].as_array()[0].as_object()["items"] = json::array{}; },
       {"ERR_SECTION_ITEMS_MIN_ONE"}},
      {"unknown type and service",
       [](json::object& b) {
         // Two faults in a single item: an unknown type does not stop the check of the service.
         auto& it = b["sections"].as_array()[0].as_object()["items"].as_array()[0].as_object();
         it["type"] = "SLIDER";
         it["serviceId"] = 999999;
       },
       {"ERR_TYPE_INVALID_ENUM", "ERR_SERVICEID_INVALID"}},
      {"long framework code", [](json::object& b) { b["frameworkCode"] = std::string(51, 'x'); }, {"ERR_FRAMEWORKCODE_MAX_LENGTH"}},
  };
  for (const auto& c : cases) {
    // Built afresh for each case, so one case's damage does not carry over to the next.
    auto body = templateBody("Bad");
    c.change(body);
    const auto r = f.h.post("/inspection-templates", body, f.jo.auth());
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
    std::vector<std::string> codes;
    // Kept in a variable so that the array the loop walks stays alive until the loop ends.
    const auto answer = r.json();
    for (const auto& d : answer.at("details").as_array()) codes.emplace_back(d.at("message").as_string());
    // Compares the full list, so an extra code, a missing one or a different order fails.
    EXPECT_EQ(codes, c.codes) << c.what;
  }
  // Only the starter is there: no refused template was stored.
  EXPECT_EQ(f.h.get("/inspection-templates", f.jo.auth()).json().at("list").as_array().size(), 1u);
}

TEST(InspectionsHttp, AnInspectionKeepsTheTemplateAsItWasWhenStarted) {
  Fixture f;
  const auto tpl = f.newTemplate(templateBody("Spring"));
  const auto started = f.start(tpl);
  EXPECT_EQ(text(started, "status"), "DRAFT");
  EXPECT_EQ(text(started.at("template"), "name"), "Spring");

  // Drops the Checks section and renames Brakes, so a snapshot read from the live template would
  // differ in both number and names of sections.
  auto changed = templateBody("Summer");
  changed["sections"].as_array().pop_back();
  changed["sections"].as_array()[0].as_object()["name"] = "Stopping";
  ASSERT_EQ(f.h.put("/inspection-templates/" + tpl, changed, f.jo.auth()).status, 200);
  auto r = f.h.get(f.inspections() + "/" + text(started, "uuid"), f.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("templateSnapshot"), started.at("templateSnapshot"));
  // The name shown with the inspection is kept from the start too and does not follow the rename
  // to Summer.
  EXPECT_EQ(text(r.json().at("template"), "name"), "Spring");
  EXPECT_EQ(text(r.json().at("templateSnapshot").at(0), "name"), "Brakes");

  // Deleting the template leaves the inspection whole.
  ASSERT_EQ(f.h.del("/inspection-templates/" + tpl, f.jo.auth()).status, 204);
  r = f.h.get(f.inspections(), f.jo.auth());
  ASSERT_EQ(r.json().at("list").as_array().size(), 1u);
  // Same comparison after the deletion, this time through the list and not the single inspection.
  EXPECT_EQ(r.json().at("list").at(0).at("templateSnapshot"), started.at("templateSnapshot"));

  // An inspection cannot start without a template; the empty body has no other fault to report.
  EXPECT_EQ(f.h.post(f.inspections(), json::object{}, f.jo.auth()).json().at("message"), "ERR_TEMPLATE_UUID_REQUIRED");
}

TEST(InspectionsHttp, ProgressCountsAnsweredCheckpoints) {
  Fixture f;
  const auto uuid = text(f.start(f.newTemplate(templateBody("Spring"))), "uuid");
  struct Case {
    const char* what;
    json::array responses;
    std::int64_t answered, percent, brakes, checks;
  };
  // A fresh revision per save, so that each case's answers replace the previous ones.
  std::int64_t rev = 0;
  // Saves build on each other, so a row's counts include what earlier rows left. Pads is answered,
  // cleared, then given URGENT, which stays; Disc and Notes join it in the fifth row for 3 of 4,
  // or 75 percent. The last row adds a severity to Plate and still gives 3, as that checkpoint
  // needs a photo. Braced lists are evaluated from left to right, so the revisions rise from 1 to
  // 6 in row order.
  auto cases = [&] {
    return std::vector<Case>{
        {"nothing", {}, 0, 0, 0, 0},
        {"check with a finding", {answer(0, 0, true, "OK", ++rev)}, 1, 25, 1, 0},
        {"check cleared", {answer(0, 0, nullptr, nullptr, ++rev)}, 0, 0, 0, 0},
        {"severity alone counts", {answer(0, 0, nullptr, "URGENT", ++rev)}, 1, 25, 1, 0},
        {"measure and text", {answer(0, 1, 3.5, nullptr, ++rev), answer(1, 0, "fine", nullptr, ++rev)}, 3, 75, 2, 1},
        {"photo checkpoint with a severity but no photo", {answer(1, 1, nullptr, "ATTENTION", ++rev)}, 3, 75, 2, 1},
    };
  };
  // The lambda runs once, here; a second call would build the rows with higher revisions.
  for (const auto& c : cases()) {
    const auto r = f.save(uuid, {{"responses", c.responses}});
    ASSERT_EQ(r.status, 200) << c.what << ": " << r.body;
    const auto p = r.json().at("progress");
    EXPECT_EQ(p.at("answered").as_int64(), c.answered) << c.what;
    EXPECT_EQ(p.at("total").as_int64(), 4) << c.what;
    EXPECT_EQ(p.at("percent").as_int64(), c.percent) << c.what;
    EXPECT_EQ(p.at("sections").at(0).at("answered").as_int64(), c.brakes) << c.what;
    EXPECT_EQ(p.at("sections").at(1).at("answered").as_int64(), c.checks) << c.what;
  }

  // Not every checkpoint answered: no completion. A photo makes the last one answered.
  auto r = f.save(uuid, {{"responses", json::array{}}, {"status", "COMPLETED"}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message"), "ERR_INSPECTION_INCOMPLETE");
  // Section 1, item 1 is Plate, the one checkpoint still open.
  r = f.upload(uuid, 1, 1);
  ASSERT_EQ(r.status, 201) << r.body;
  const auto media = text(r.json(), "uuid");
  r = f.h.get(f.inspections() + "/" + uuid + "/media", f.jo.auth());
  ASSERT_EQ(r.json().as_array().size(), 1u);
  EXPECT_EQ(r.json().at(0).at("itemIndex").as_int64(), 1);
  r = f.save(uuid, {{"responses", json::array{}}, {"status", "COMPLETED"}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(text(r.json(), "status"), "COMPLETED");
  EXPECT_EQ(r.json().at("progress").at("percent").as_int64(), 100);
  // Responses are listed by position: Pads, Disc, Notes, Plate, so the photo's checkpoint is at
  // index 3.
  EXPECT_EQ(r.json().at("responses").at(3).at("mediaUuids").at(0).as_string(), media);
  EXPECT_FALSE(r.json().at("inspectedAt").is_null());

  // Completed: read-only.
  EXPECT_EQ(f.save(uuid, {{"responses", json::array{answer(0, 0, true, "OK", ++rev)}}}).status, 409);
  EXPECT_EQ(f.h.del(f.inspections() + "/" + uuid, f.jo.auth()).status, 409);
  EXPECT_EQ(f.upload(uuid, 0, 0).status, 409);
}

TEST(InspectionsHttp, AnOlderSaveArrivingLateKeepsTheNewerAnswer) {
  Fixture f;
  const auto uuid = text(f.start(f.newTemplate(templateBody("Spring"))), "uuid");
  // Typed 3.5 then 4.2; the save of 4.2 arrives first. The older save also carried an answer of its own.
  auto r = f.save(uuid, {{"responses", json::array{answer(0, 1, 4.2, nullptr, 20)}}, {"notes", "newer"}, {"notesRevision", 21}});
  ASSERT_EQ(r.status, 200) << r.body;
  // Revisions are compared for each answer on its own. Disc has 10 against the stored 20 and is
  // ignored, while Pads has nothing stored yet, so its 11 is taken. The request still gets 200:
  // being late is not an error.
  r = f.save(uuid, {{"responses", json::array{answer(0, 1, 3.5, nullptr, 10), answer(0, 0, true, "ATTENTION", 11)}},
                    {"notes", "older"},
                    {"notesRevision", 12}});
  ASSERT_EQ(r.status, 200) << r.body;
  const auto got = f.h.get(f.inspections() + "/" + uuid, f.jo.auth()).json();
  const auto& responses = got.at("responses").as_array();
  ASSERT_EQ(responses.size(), 2u);
  // Pads comes first although it was stored second, because the list follows the positions.
  EXPECT_EQ(responses[0].at("severity"), "ATTENTION");
  EXPECT_EQ(responses[1].at("value").as_double(), 4.2);
  EXPECT_EQ(responses[1].at("revision").as_int64(), 20);
  EXPECT_EQ(got.at("notes"), "newer");

  // A position the snapshot does not have is refused and changes nothing.
  r = f.save(uuid, {{"responses", json::array{answer(0, 1, 1.0, nullptr, 30), answer(7, 0, true, "OK", 31)}}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(f.h.get(f.inspections() + "/" + uuid, f.jo.auth()).json().at("responses").at(1).at("value").as_double(), 4.2);
}

TEST(InspectionsHttp, FindingsBecomeTaskLinesOnceEvenUnderConcurrentRequests) {
  Fixture f;
  auto r = f.h.post("/services", {{"name", "Brake pad replacement"}, {"price", {{"valuePerUnit", 120}}}}, f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto serviceId = r.json().at("id").as_int64();
  // The service is linked to Pads through the template, so the inspection's snapshot is taken with
  // that link in place.
  const auto uuid = text(f.start(f.newTemplate(templateBody("Spring", serviceId))), "uuid");
  // URGENT and ATTENTION are findings and OK is not, which leaves two lines to expect from three
  // answers.
  r = f.save(uuid, {{"responses", json::array{answer(0, 0, true, "URGENT", 1), answer(0, 1, 2.0, "ATTENTION", 2),
                                              answer(1, 0, "ok", "OK", 3)}}});
  ASSERT_EQ(r.status, 200) << r.body;
  // Sends the server's own list back with Disc changed. Its revision has to rise from 2 to 4 for
  // the note to be taken.
  auto responses = r.json().at("responses").as_array();
  responses[1].as_object()["notes"] = "Scored";
  responses[1].as_object()["revision"] = 4;
  ASSERT_EQ(f.save(uuid, {{"responses", responses}}).status, 200);

  // Two requests at once: each finding gets one line.
  const auto path = f.inspections() + "/" + uuid + "/findings";
  // One slot per thread, written by that thread alone and read after both are joined, so no lock
  // is needed.
  std::vector<std::int64_t> added(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      // Each thread has its own client, so the two requests do not share a connection and can
      // overlap.
      HttpClient h(f.s.base() + "/api");
      const auto res = h.post(path, {{"language", "en"}}, f.jo.auth());
      EXPECT_EQ(res.status, 200) << res.body;
      if (res.status == 200) added[i] = res.json().at("added").as_int64();
    });
  for (auto& t : threads) t.join();
  // Only the sum is fixed: one request may add both lines, or the two may share them.
  EXPECT_EQ(added[0] + added[1], 2);
  EXPECT_EQ(f.h.post(path, json::object{}, f.jo.auth()).json().at("added").as_int64(), 0);

  const auto lines = f.lines();
  ASSERT_EQ(lines.size(), 2u);
  // The order of the lines depends on which request stored them, so they are told apart by
  // severity. The references point into lines, which therefore has to stay in scope.
  const auto& pads = lines[0].at("sourceSeverity") == "URGENT" ? lines[0] : lines[1];
  const auto& disc = lines[0].at("sourceSeverity") == "URGENT" ? lines[1] : lines[0];
  EXPECT_EQ(text(pads, "type"), "SERVICE");
  EXPECT_EQ(text(pads, "name"), "Brake pad replacement");  // the linked service names and prices it
  // Severity is put into words for the customer's line: URGENT reads Major here and ATTENTION
  // reads Minor.
  EXPECT_EQ(text(pads, "content"), "[Major] Brakes > Pads");
  EXPECT_FALSE(pads.at("price").is_null());
  EXPECT_EQ(text(pads, "sourceType"), "INSPECTION");
  EXPECT_EQ(text(pads, "sourceInspectionUuid"), uuid);
  EXPECT_EQ(text(pads, "sourceItemLabel"), "Pads");
  EXPECT_EQ(text(disc, "name"), "Disc");  // no linked service: the checkpoint's label
  // The note saved with the answer follows on a line of its own.
  EXPECT_EQ(text(disc, "content"), "[Minor] Brakes > Disc\nScored");

  // A deleted line frees its finding; asking for one finding adds only that one.
  ASSERT_EQ(f.h.del("/entries/" + std::to_string(disc.at("id").as_int64()), f.jo.auth()).status, 204);
  // Section 0, item 1 is Disc, whose line was just deleted. It comes back alone, so the worksheet
  // has two lines again and Pads is not doubled.
  r = f.h.post(path, {{"findings", json::array{json::object{{"sectionIndex", 0}, {"itemIndex", 1}}}}}, f.jo.auth());
  EXPECT_EQ(r.json().at("added").as_int64(), 1);
  EXPECT_EQ(f.lines().size(), 2u);
}

TEST(InspectionsHttp, AnotherWorkspacesRecordsAreNotFound) {
  Fixture f;
  const auto tpl = f.newTemplate(templateBody("Spring"));
  const auto uuid = text(f.start(tpl), "uuid");
  const auto other = f.s.newAccount("other@example.com");
  // The second account gets a worksheet of its own, so the requests below can mix a path it may
  // use with records it may not.
  const auto otherWorksheet = text(newWorksheet(f.h, other, {{"statusId", statusId(f.h, other, "TODO")}}), "uuid");
  const auto mine = f.inspections() + "/" + uuid;
  // The worksheet belongs to the caller but the inspection does not. Checking the worksheet alone
  // would let this through, so the inspection has to be looked up within it.
  const auto crossed = "/worksheets/" + otherWorksheet + "/inspections/" + uuid;
  struct Case {
    const char* method;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"PUT", "/inspection-templates/" + tpl},    {"DELETE", "/inspection-templates/" + tpl},
      {"POST", "/inspection-templates/" + tpl + "/duplicate"},
      {"GET", f.inspections()},                    {"GET", mine},
      {"PUT", mine},                               {"DELETE", mine},
      {"POST", mine + "/findings"},                {"GET", mine + "/media"},
      {"GET", crossed},                            {"PUT", crossed},
  };
  for (const auto& c : cases) {
    const std::string m = c.method;
    // Replacing a template needs a valid body here, or a 400 for its content could come before the
    // 404 being tested.
    const auto body = m == "PUT" && c.path.find("templates") != std::string::npos ? json::value(templateBody("X"))
                                                                                  : json::value(json::object{});
    const auto r = m == "GET" ? f.h.get(c.path, other.auth())
                 : m == "DELETE" ? f.h.del(c.path, other.auth())
                 : m == "PUT" ? f.h.put(c.path, body, other.auth())
                              : f.h.post(c.path, body, other.auth());
    // The status is 404 and not 403, so the answer does not reveal that the record exists.
    EXPECT_EQ(r.status, 404) << c.method << " " << c.path << ": " << r.body;
  }
  // The other way round: the caller's own worksheet with someone else's template.
  EXPECT_EQ(f.h.post("/worksheets/" + otherWorksheet + "/inspections", {{"templateUuid", tpl}}, other.auth()).status, 404);
  EXPECT_EQ(f.h.get("/inspection-templates", other.auth()).json().at("list").as_array().size(), 1u);  // its own starter
  // Still there for its owner, so the refused DELETE above did not remove it.
  EXPECT_EQ(f.h.get(mine, f.jo.auth()).status, 200);
}

}  // namespace
}  // namespace fx::test
