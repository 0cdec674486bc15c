// Printed work orders over HTTP, read back with pdftotext: the number, names with accents and
// apostrophes, tasks running onto a second page under their header again, the status row's ticks,
// the parts and media pages, the blank form, the file name of a download, and the wall between
// workspaces.
#include "support/pdf_text.h"
#include "support/pictures.h"
#include "workorders/worksheet_fixture.h"

#include <regex>

namespace fx::test {
namespace {

// Starts a server with one signed-up account and drives the printing routes through it. A test
// posts a work order and its lines as JSON, fetches the PDF with print, splits its text into pages
// and looks for phrases on the page where they belong. Where a tick must stand beside a name or a
// task, the text is taken with true as second argument and matched on spacing. Members are
// initialised in order of declaration, so s must stay before h and jo, which are made from it.
struct Shop {
  TestServer s;
  HttpClient& h = s.http();
  Session jo = s.newAccount("jo@example.com");

  json::object catalogue(const char* path) { return h.get(path, jo.auth()).json().as_object(); }
  std::string worksheet(const json::object& body) { return text(newWorksheet(h, jo, body), "uuid"); }
  // ASSERT_EQ needs a function returning void, and its failure leaves this helper alone: the
  // calling test goes on with the line missing.
  void line(const std::string& ws, const json::object& body) {
    const auto r = h.post("/worksheets/" + ws + "/entries", body, jo.auth());
    ASSERT_EQ(r.status, 201) << r.body;
  }
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value; after
  // a failed one the response still goes back to the caller.
  HttpResult print(const std::string& path) {
    auto r = h.get(path, jo.auth());
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.header("content-type"), "application/pdf");
    return r;
  }
};

TEST(WorksheetPrint, ShowsTheWorkOrderItsPartiesAndItsLinesAcrossPages) {
  Shop shop;
  auto& h = shop.h;
  const auto todo = statusId(h, shop.jo, "TODO");
  const auto ws = shop.worksheet({{"statusId", todo},
                                  {"poNumber", "PO-l'été"},
                                  {"customer", {{"fullname", "Zoé L'Heureux-Bélanger"}, {"mobile", "4185550199"}}},
                                  {"mech", {{"serialNumber", "1HGCM82633A004352"}}}});
  // /status holds the statuses of the lines; the work order's own come from /worksheet-status,
  // which statusId reads.
  const auto done = shop.catalogue("/status").at("DONE").as_array().at(0);
  // Forty tasks do not fit on one page; one of them done, one written on three lines.
  for (int i = 1; i <= 40; ++i) {
    json::object body{{"type", "SERVICE"}, {"content", "Tâche n° " + std::to_string(i) + " d'entretien"}};
    if (i == 2) body["statusId"] = done.at("id");
    // A blank line and stray spaces are put in on purpose. The three texts are looked for one by
    // one below, so the spacing between them is left open.
    if (i == 3) body["content"] = "Vérifier l'échappement\n\n  côté passager  \nserrer les colliers";
    shop.line(ws, body);
  }
  shop.line(ws, {{"type", "PRODUCT"}, {"name", "Plaquettes « Éco » d'origine"}, {"value_measured", 2}});

  const auto r = shop.print("/worksheets/" + ws + "/print");
  // The workspace is new, so its first work order has number 1, and that number ends the file
  // name.
  EXPECT_EQ(r.header("content-disposition"), "inline; filename=\"bon-de-travail-1.pdf\"");
  EXPECT_EQ(r.header("cache-control"), "private, no-store");
  const auto pages = pdfPages(r.body);
  ASSERT_EQ(pages.size(), 3u) << all(pages);  // tasks on two pages, then the parts
  const auto& first = pages[0];
  for (const auto* part : {"Bon de travail", "#1", "Zoé L'Heureux-Bélanger", "PO-l'été", "1HGCM82633A004352",
                           "Tâche n° 1 d'entretien", "Vérifier l'échappement", "côté passager", "serrer les colliers"})
    EXPECT_TRUE(has(first, part)) << part << "\n" << first;
  // The second page goes on with the tasks under their header, the last one among them.
  EXPECT_TRUE(has(pages[1], "Description")) << pages[1];
  // The status's name is a column title here, so the status columns are repeated along with
  // Description.
  EXPECT_TRUE(has(pages[1], std::string(done.at("name").as_string()))) << pages[1];
  EXPECT_TRUE(has(pages[1], "Tâche n° 40 d'entretien")) << pages[1];
  EXPECT_FALSE(has(first, "Tâche n° 40 d'entretien"));
  EXPECT_TRUE(has(pages[2], "Pièces") && has(pages[2], "Plaquettes « Éco » d'origine") && has(pages[2], "2x")) << pages[2];
  // The done task carries the tick in its status's column, and only it.
  const auto layout = all(pdfPages(r.body, true));
  // Nothing but spaces may stand between the task and its tick, hence the text that keeps the
  // columns apart.
  EXPECT_TRUE(std::regex_search(layout, std::regex("Tâche n° 2 d'entretien +✓"))) << layout;
  // The space after the 1 keeps this pattern from matching tasks 10 to 19.
  EXPECT_FALSE(std::regex_search(layout, std::regex("Tâche n° 1 d'entretien +✓")));
  // Footer on every page: the workshop, the moment of printing and the page number.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_TRUE(has(pages[i], "Imprimé le ")) << pages[i];
    // i counts from 0, so the second page must show 2/3, with or without a space on either side of
    // the slash.
    EXPECT_TRUE(std::regex_search(pages[i], std::regex(std::to_string(i + 1) + " ?/ ?3"))) << pages[i];
  }
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(Imprimé le \d\d/\d\d/\d{4} \d\d:\d\d)")));

  // Saved under a name made from its number; in English once the workspace writes in English.
  ASSERT_EQ(h.put("/account/preferences", {{"language", "en-CA"}}, shop.jo.auth()).status, 200);
  // /download answers with attachment where /print answers inline. The work order was not saved
  // again: the language is the one in force when it is printed.
  const auto saved = shop.print("/worksheets/" + ws + "/download");
  EXPECT_EQ(saved.header("content-disposition"), "attachment; filename=\"work-order-1.pdf\"");
  const auto english = pdfPages(saved.body);
  EXPECT_TRUE(has(english.at(0), "Work order") && has(english.at(0), "Customer")) << english.at(0);
  EXPECT_TRUE(has(english.at(2), "Parts"));
}

TEST(WorksheetPrint, TicksTheStatusesUpToTheCurrentOneInGroupOrder) {
  Shop shop;
  auto& h = shop.h;
  // A second status in progress, after the first one.
  ASSERT_EQ(h.post("/worksheet-status", {{"name", "Attente pièces"}, {"group", "IN_PROGRESS"}, {"color", "#ff9900"}},
                   shop.jo.auth()).status, 201);
  const auto statuses = shop.catalogue("/worksheet-status");
  const auto& progress = statuses.at("IN_PROGRESS").as_array();
  ASSERT_GE(progress.size(), 2u);
  const auto ws = shop.worksheet({{"statusId", progress.at(0).at("id")}});
  const auto layout = all(pdfPages(shop.print("/worksheets/" + ws + "/print").body, true));
  // One to three spaces are accepted between the tick and the name, since the width of the gap in
  // the extracted text is not fixed.
  const auto ticked = [&](const json::value& s) {
    const std::string name(s.at("name").as_string());
    return has(layout, "✓ " + name) || has(layout, "✓  " + name) || has(layout, "✓   " + name);
  };
  for (const auto& s : statuses.at("TODO").as_array()) EXPECT_TRUE(ticked(s)) << s << "\n" << layout;
  EXPECT_TRUE(ticked(progress.at(0))) << layout;
  // Statuses after the current one in its own group stay unticked, yet their names must be
  // printed: without that second check a missing row would pass.
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_FALSE(ticked(progress.at(i))) << progress.at(i);
    EXPECT_TRUE(has(layout, std::string(progress.at(i).at("name").as_string())));
  }
  for (const auto& s : statuses.at("DONE").as_array()) EXPECT_FALSE(ticked(s)) << s;
}

TEST(WorksheetPrint, TheBlankFormHasABoxForTheNumberAndNothingFilledIn) {
  Shop shop;
  const auto statuses = shop.catalogue("/worksheet-status");
  // A filled work order has to exist, or the blank form could not be caught borrowing its
  // customer.
  shop.worksheet({{"statusId", statusId(shop.h, shop.jo, "TODO")}, {"customer", {{"fullname", "Marc Tremblay"}, {"mobile", "5815550142"}}}});
  const auto r = shop.print("/worksheets/print");
  EXPECT_EQ(r.header("content-disposition"), "inline; filename=\"bon-de-travail.pdf\"");
  const auto pages = pdfPages(r.body);
  ASSERT_EQ(pages.size(), 2u) << all(pages);
  EXPECT_TRUE(has(pages[0], "Bon de travail") && has(pages[0], "#") && has(pages[0], "Client") &&
              has(pages[0], "Description")) << pages[0];
  EXPECT_FALSE(has(pages[0], "Marc Tremblay"));
  for (const char* group : {"TODO", "IN_PROGRESS", "DONE"})
    for (const auto& s : statuses.at(group).as_array())
      EXPECT_FALSE(has(pages[0], std::string(s.at("name").as_string()))) << s;
  EXPECT_TRUE(has(pages[1], "Pièces") && has(pages[1], "Quantité"));
  EXPECT_FALSE(has(all(pages), "Imprimé le"));
}

TEST(WorksheetPrint, PrintsItsMediaOnAPageOfTheirOwn) {
  Shop shop;
  const auto ws = shop.worksheet({{"statusId", statusId(shop.h, shop.jo, "TODO")}});
  const auto dir = tempDir("print-media");
  const auto jpeg = picture(dir, "a.jpg", "convert -size 320x200 xc:#3366cc OUT");
  ASSERT_EQ(shop.h.postFile("/worksheets/" + ws + "/media", "file", "pare-brise côté droit.jpg", jpeg, "image/jpeg",
                            shop.jo.auth()).status, 201);
  // The blank form serves as the attached PDF. It is passed as contents, like the picture, so the
  // directory can go before the work order is printed.
  ASSERT_EQ(shop.h.postFile("/worksheets/" + ws + "/media", "file", "facture d'achat.pdf",
                            shop.print("/worksheets/print").body, "application/pdf", shop.jo.auth()).status, 201);
  std::filesystem::remove_all(dir);
  // The response is kept because the last check searches its raw bytes: DCTDecode is the PDF
  // filter for JPEG data and is not part of the page text.
  const auto r = shop.print("/worksheets/" + ws + "/print");
  const auto pages = pdfPages(r.body);
  ASSERT_EQ(pages.size(), 3u) << all(pages);
  EXPECT_TRUE(has(pages[2], "Médias") && has(pages[2], "pare-brise côté droit.jpg") && has(pages[2], "facture d'achat.pdf"))
      << pages[2];
  // The picture is in the document.
  EXPECT_TRUE(has(r.body, "/DCTDecode"));
}

TEST(WorksheetPrint, AnotherWorkspacesWorkOrderIsNotFound) {
  Shop shop;
  const auto ws = shop.worksheet({{"statusId", statusId(shop.h, shop.jo, "TODO")}});
  const auto other = shop.s.newAccount("other@example.com");
  // An account from another workspace gets 404, as if the work order did not exist; a request
  // without a token gets 401.
  for (const auto& path : {"/worksheets/" + ws + "/print", "/worksheets/" + ws + "/download"}) {
    EXPECT_EQ(shop.h.get(path, other.auth()).status, 404) << path;
    EXPECT_EQ(shop.h.get(path).status, 401) << path;
  }
  // A well-formed uuid that belongs to no work order and a text that is no uuid get the same
  // answer.
  EXPECT_EQ(shop.h.get("/worksheets/0190c2a4-0000-7000-8000-000000000000/print", shop.jo.auth()).status, 404);
  EXPECT_EQ(shop.h.get("/worksheets/not-a-uuid/download", shop.jo.auth()).status, 404);
}

}  // namespace
}  // namespace fx::test
