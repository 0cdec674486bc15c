// The printed time log over HTTP, read back with pdftotext: the logs the address's filters keep (or the
// selection), oldest first, with their technicians, times in the workspace's zone, durations and the
// total; the title's period and work order; the language; and the wall between workspaces.
#include "support/pdf_text.h"
#include "workorders/worksheet_fixture.h"

#include <regex>

namespace fx::test {
namespace {

struct Shop {
  TestServer s;
  Session jo = s.newAccount("jo@example.com");
  Session zoe = s.addMember(jo, "zoe@example.com");
  HttpClient& h = s.http();
  std::int64_t todo = statusId(h, jo, "TODO");
  std::string ws = text(newWorksheet(h, jo, {{"statusId", todo}}), "uuid");
  std::string other = text(newWorksheet(h, jo, {{"statusId", todo}}), "uuid");

  Shop() {
    auto c = s.app().services().db.lease();
    c.exec("UPDATE users SET fullname = :name WHERE uuid = :uuid", {{"name", "Zoé L'Heureux"}, {"uuid", zoe.userUuid}});
    c.exec("UPDATE users SET fullname = '', username = 'jo_tech' WHERE uuid = :uuid", {{"uuid", jo.userUuid}});
  }
  std::string add(const Session& by, const Session& who, const std::string& w, const std::string& start,
                  const std::optional<std::string>& end) {
    json::object body{{"startTime", start}, {"workorderUuid", w}, {"user", {{"uuid", who.userUuid}}}};
    if (end) body["endTime"] = *end;
    const auto r = h.post("/timelog", body, by.auth());
    EXPECT_EQ(r.status, 201) << r.body;
    return r.status == 201 ? std::to_string(r.json().at("id").as_int64()) : std::string("0");
  }
  HttpResult print(const std::string& query, const Session& who) {
    auto r = h.get("/timelog/print" + query, who.auth());
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.header("content-type"), "application/pdf");
    return r;
  }
  std::string layout(const std::string& query, const Session& who) { return all(pdfPages(print(query, who).body, true)); }
};

TEST(TimelogPrint, PrintsTheFilteredLogsOldestFirstWithTheirTotal) {
  Shop shop;
  shop.add(shop.jo, shop.zoe, shop.ws, "2026-03-03T23:30:00Z", "2026-03-04T00:30:00Z");  // 1.00, the latest
  shop.add(shop.jo, shop.jo, shop.ws, "2026-03-01T08:00:00Z", "2026-03-01T09:15:00Z");   // 1.25
  shop.add(shop.jo, shop.zoe, shop.other, "2026-03-02T08:00:00Z", "2026-03-02T10:30:00Z");  // elsewhere
  shop.add(shop.jo, shop.jo, shop.ws, "2026-03-02T13:00:00Z", std::nullopt);             // still open
  shop.add(shop.jo, shop.zoe, shop.ws, "2026-02-20T08:00:00Z", "2026-02-20T09:00:00Z");  // before the period

  // The list's whole address: its paging and sorting do not cut or reorder the print.
  const auto r = shop.print("?worksheetUuid=" + shop.ws + "&worksheetId=1&startDate=2026-03-01&endDate=2026-03-04"
                            "&page=2&limit=1&sort=duration&order=desc&groupBy=technician", shop.jo);
  EXPECT_EQ(r.header("content-disposition"), "inline; filename=\"feuille-de-temps-1.pdf\"");
  EXPECT_EQ(r.header("cache-control"), "private, no-store");
  const auto pages = pdfPages(r.body, true);
  ASSERT_EQ(pages.size(), 1u) << all(pages);
  const auto& text = pages[0];
  for (const auto* part : {"Feuille de temps", "2026-03-01 — 2026-03-04", "Bon de travail:", "#1", "Technicien",
                           "Entrée", "Sortie", "Temps"})
    EXPECT_TRUE(has(text, part)) << part << "\n" << text;
  // Oldest first, in the workspace's zone and formats; the open log has no end and counts nothing; the
  // user without a full name shows by user name.
  const auto row = [](const std::string& who, const std::string& cells) { return std::regex(who + R"(\s+)" + cells); };
  const std::regex rows[] = {
      row("jo_tech", R"(03/01/2026\s+03:00\s+04:15\s+1\.25)"),
      row("jo_tech", R"(03/02/2026\s+08:00\s+N/A\s+0\.00)"),
      row("Zoé L'Heureux", R"(03/03/2026\s+18:30\s+19:30\s+1\.00)"),
  };
  std::size_t at = 0;
  for (const auto& re : rows) {
    std::smatch m;
    const auto rest = text.substr(at);
    ASSERT_TRUE(std::regex_search(rest, m, re)) << "row " << &re - rows << " in order\n" << text;
    at += m.position(0) + m.length(0);
  }
  EXPECT_FALSE(has(text, "10:30")) << "another work order's log";
  EXPECT_FALSE(has(text, "02/20/2026")) << "a log before the period";
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(Total:\s+2\.25h)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(Imprimé le \d\d/\d\d/\d{4} \d\d:\d\d)"))) << text;

  // In English once the workspace writes in English; without a number, the plain file name.
  ASSERT_EQ(shop.h.put("/account/preferences", {{"language", "en-CA"}}, shop.jo.auth()).status, 200);
  const auto english = shop.print("?workorder=" + shop.ws, shop.jo);
  EXPECT_EQ(english.header("content-disposition"), "inline; filename=\"time-log.pdf\"");
  const auto en = all(pdfPages(english.body, true));
  for (const auto* part : {"Time Log", "Technician", "Clock in", "Clock out", "Printed on"})
    EXPECT_TRUE(has(en, part)) << part << "\n" << en;
  EXPECT_TRUE(std::regex_search(en, std::regex(R"(Total:\s+3\.25h)"))) << en;  // the work order's four logs
}

TEST(TimelogPrint, PrintsTheSelectionOfItsOwnWorkspaceOnly) {
  Shop shop;
  const auto a = shop.add(shop.jo, shop.jo, shop.ws, "2026-03-01T08:00:00Z", "2026-03-01T09:15:00Z");       // 1.25
  const auto b = shop.add(shop.jo, shop.zoe, shop.other, "2026-03-02T08:00:00Z", "2026-03-02T10:30:00Z");   // 2.50
  shop.add(shop.jo, shop.zoe, shop.ws, "2026-03-03T08:00:00Z", "2026-03-03T12:00:00Z");                     // 4.00
  const auto al = shop.s.newAccount("al@example.com");
  const auto alWs = text(newWorksheet(shop.h, al, {{"statusId", statusId(shop.h, al, "TODO")}}), "uuid");
  const auto theirs = shop.add(al, al, alWs, "2026-03-01T10:00:00Z", "2026-03-01T17:00:00Z");             // 7.00

  // The selection wins over the filters of the address it came with; another workspace's id adds nothing.
  const auto mine = shop.layout("?userUuid=" + shop.jo.userUuid + "&ids=" + a + "," + b + "," + theirs, shop.jo);
  EXPECT_TRUE(has(mine, "Zoé L'Heureux") && has(mine, "1.25") && has(mine, "2.50")) << mine;
  EXPECT_FALSE(has(mine, "4.00") || has(mine, "7.00")) << mine;
  EXPECT_TRUE(std::regex_search(mine, std::regex(R"(Total:\s+3\.75h)"))) << mine;

  // The other workspace prints none of them: an empty table and a nil total.
  const auto across = shop.layout("?ids=" + a + "," + b, al);
  EXPECT_FALSE(has(across, "Zoé") || has(across, "1.25")) << across;
  EXPECT_TRUE(std::regex_search(across, std::regex(R"(Total:\s+0\.00h)"))) << across;

  for (const auto* bad : {"?ids=1,x", "?startDate=03/01/2026", "?userUuid=nobody"})
    EXPECT_EQ(shop.h.get(std::string("/timelog/print") + bad, shop.jo.auth()).status, 400) << bad;
  EXPECT_EQ(shop.h.get("/timelog/print", {}).status, 401);
}

}  // namespace
}  // namespace fx::test
