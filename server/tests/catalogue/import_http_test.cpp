// CSV export and import over HTTP: the round trip that changes nothing, the files people bring and
// the rows and errors each gives, the mapping, and a job taken up again after its server stopped.
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fx::test {
namespace {

// Sends CSV files to the server as a browser form would and checks what the import makes of them.
// upload() builds the multipart request for both the validation and the import itself. Validation
// answers at once with the mapping, the counts and the errors; an import answers with a job, which
// waitForJob() polls until it ends. The tests then read the products back to see what the job did,
// and the last one writes a half-finished job straight into the database for the server to find.
const std::string kBoundary = "----ferrovex-test-boundary";

// Builds the body by hand: each field is a part of its own, the file comes last, and the boundary
// with two dashes after it closes the form. The CSV goes in byte for byte, so files in other
// encodings reach the server unchanged. The boundary must not occur in the data, or the file would
// end there.
HttpResult upload(HttpClient& h, const std::string& path, const std::string& csv, const Session& who,
                  const std::vector<std::pair<std::string, std::string>>& fields = {}) {
  std::string body;
  for (const auto& [name, value] : fields)
    body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"products.csv\"\r\n"
          "Content-Type: text/csv\r\n\r\n" + csv + "\r\n--" + kBoundary + "--\r\n";
  auto headers = who.auth();
  headers.push_back("Content-Type: multipart/form-data; boundary=" + kBoundary);
  return h.request("POST", path, body, headers);
}

// Asks up to 600 times with 50 ms between, which is 30 seconds and the time of the requests. Any
// status but "processing" ends the wait, a failed job's too, so callers check for "completed"
// themselves. When time runs out the test is marked as failed and an empty object is returned.
json::object waitForJob(HttpClient& h, const std::string& jobId, const Session& who) {
  for (int i = 0; i < 600; ++i) {
    const auto r = h.get("/import/jobs/" + jobId + "/status", who.auth());
    EXPECT_EQ(r.status, 200) << r.body;
    auto status = r.json().as_object();
    if (status.at("status").as_string() != "processing") return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "the job did not end";
  return {};
}

// The list without the instants of change, for comparing the catalogue before and after.
std::string catalogue(HttpClient& h, const Session& who) {
  // A copy, so that the instants can be erased from it. The fixed sort makes the two texts
  // comparable: without it a mere change of order would look like a change of content.
  auto list = h.get("/products?sort=name", who.auth()).json().at("list").as_array();
  for (auto& p : list) p.as_object().erase("updatedAt");
  return json::serialize(list);
}

// The same bytes go from the export to the validation and then to the import, and the catalogue is
// compared before and after.
TEST(ImportHttp, ExportThenImportChangesNothing) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto category = h.post("/categories", {{"name", "Freins"}}, jo.auth()).json().at("id");
  // The first manufacturer the new workspace already lists; none is created here.
  const auto maker = h.get("/manufacturers", jo.auth()).json().at(0).at("id");
  // Values chosen because they are easily damaged on the way through a CSV: quotes, a comma and a
  // line break inside a text, a barcode with a leading zero, a price of 0 beside a cost, a
  // negative price, four decimals, a name starting with a minus and a code that looks like a
  // formula.
  const json::object products[] = {
      {{"name", "Plaquettes \"avant\", céramique"}, {"code", "BP-1"}, {"barcode", "0123"}, {"quantity", 4.5},
       {"minQuantity", 2}, {"maxQuantity", 10}, {"categoryId", category}, {"manufacturerId", maker},
       {"manufacturerCode", "D-77"}, {"description", "two\nlines"},
       {"price", {{"valuePerUnit", 0}, {"costPerUnit", 33.33}, {"markupPercent", 12.5}}}},
      {{"name", "-10% rebate"}, {"code", "=1+1"}, {"tracked", false}, {"price", {{"valuePerUnit", -5}}}},
      {{"name", "No code at all"}, {"quantity", 0}, {"price", {{"valuePerUnit", 19.9999}, {"costPerUnit", 10}}}},
  };
  json::array ids;
  for (const auto& p : products) {
    const auto r = h.post("/products", p, jo.auth());
    ASSERT_EQ(r.status, 201) << r.body;
    ids.push_back(r.json().at("id"));
  }
  // Taken before the export, so that it also shows a change made by the export or the validation.
  const auto before = catalogue(h, jo);

  const auto exported = h.post("/export/products/selected", {{"productIds", ids}, {"format", "csv"}}, jo.auth());
  ASSERT_EQ(exported.status, 200) << exported.body;
  EXPECT_NE(exported.header("content-type").find("text/csv"), std::string::npos);
  EXPECT_NE(exported.header("content-disposition").find("products-export-selected-"), std::string::npos);
  EXPECT_NE(exported.body.find("'=1+1"), std::string::npos) << exported.body;  // a spreadsheet shows it, never runs it

  // updateExisting is sent here as well as with the import, so that the preview announces the
  // updates the import will make.
  const auto check = upload(h, "/import/products/validate", exported.body, jo, {{"updateExisting", "true"}});
  ASSERT_EQ(check.status, 200) << check.body;
  EXPECT_TRUE(check.json().at("isValid").as_bool()) << check.body;
  EXPECT_EQ(check.json().at("summary").at("totalRows").as_int64(), 3);
  EXPECT_EQ(check.json().at("fieldMapping").at("Sell price").as_string(), "IMPORT_FIELD_SELL_PRICE");
  // The export has a Description column but the import ignores it, so the round trip must leave
  // the stored description alone instead of emptying it.
  EXPECT_EQ(check.json().at("fieldMapping").at("Description").as_string(), "IGNORE_FIELD");
  const auto preview = check.json().at("preview");
  // Every row finds its product again, even the one that was posted without a code and the one
  // whose code was exported with an apostrophe before it.
  for (const auto& row : preview.as_array()) EXPECT_EQ(row.at("_status").as_string(), "update");

  const auto start = upload(h, "/import/products", exported.body, jo, {{"updateExisting", "true"}});
  ASSERT_EQ(start.status, 200) << start.body;
  const auto job = waitForJob(h, std::string(start.json().at("jobId").as_string()), jo);
  EXPECT_EQ(job.at("status").as_string(), "completed") << json::serialize(job);
  // Three updated and none created: the rows were really applied to the existing products, and the
  // catalogue is the same because the values are, not because the rows were skipped.
  EXPECT_EQ(job.at("result").at("updated").as_int64(), 3) << json::serialize(job);
  EXPECT_EQ(job.at("result").at("created").as_int64(), 0);
  EXPECT_EQ(job.at("progress").at("errors").as_int64(), 0) << json::serialize(job);
  EXPECT_EQ(catalogue(h, jo), before);
  // No stock moved either.
  EXPECT_EQ(h.get("/inventory/" + std::to_string(ids[0].as_int64()) + "/movements", jo.auth())
                .json().at("list").as_array().size(), 1u);
}

// Only the validation is called, so one product is all the workspace holds and the cases cannot
// influence each other.
TEST(ImportHttp, AwkwardFilesGiveTheirRowsAndErrors) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // Needed by the case with a known code: the row "ex-1" has no name and is valid only because
  // this product exists, found without regard to capitals.
  ASSERT_EQ(h.post("/products", {{"name", "Existing"}, {"code", "EX-1"}}, jo.auth()).status, 201);
  // Twelve rows with a word for a quantity and a good one after them. More errors than a short
  // list would hold must all come back, and the row after them must still be read.
  std::string twelveBad = "Name,Quantity\n";
  for (int i = 0; i < 12; ++i) twelveBad += "Part " + std::to_string(i) + ",lots\n";
  twelveBad += "Good,3\n";
  // The errors are written as row:code with spaces between. The header is row 1, so the first row
  // of data is 2.
  struct Case { const char* name; std::string csv; int total, valid; std::string errors; };
  // An unclosed quote swallows the rest of its file, so "broken rows" has one row and not two. An
  // extra cell is an error only when something is in it: "Washer,2," passes. 1e400 is beyond what
  // a double can hold and is refused as a number. The byte-order mark is a literal of its own
  // because the c of "code" would otherwise be read as another hexadecimal digit of \xBF.
  const Case cases[] = {
      {"French headers, semicolons, grouped decimals, Windows-1252",
       "Code produit;Nom du produit;Quantit\xE9;Prix de vente;Co\xFBt unitaire\r\nA-1;\xC9trier;1 234,50;12,50 $;8\r\n",
       1, 1, ""},
      {"byte-order mark, quotes and a line break inside",
       "\xEF\xBB\xBF" "code,name,qty\r\nB-1,\"Bolt, 3\"\" long\nzinc\",\"1,234.50\"\r\n", 1, 1, ""},
      {"blank rows are skipped", "name,qty\n\nNut,1\n,\n  ,  \nWasher,2\n", 2, 2, ""},
      {"broken rows", "name,qty\nOpen,\"3\nNext,1\n", 1, 0, "2:ERR_CSV_UNTERMINATED_QUOTE"},
      {"extra cells", "name,qty\nNut,1,surprise\nWasher,2,\n", 2, 1, "2:ERR_CSV_TOO_MANY_COLUMNS"},
      {"numbers and flags that are not", "name,qty,sell price,tracked\nA,abc,1,yes\nB,1,1e400,no\nC,1,1,maybe\n", 3, 0,
       "2:ERR_QUANTITY_INVALID_TYPE_NUMBER 3:ERR_SELL_PRICE_INVALID_TYPE_NUMBER 4:ERR_TRACKED_INVALID_TYPE_BOOLEAN"},
      {"a row without a name creates nothing; one with a known code updates", "code,name\nNEW-1,\nex-1,\n", 2, 1,
       "2:ERR_NAME_REQUIRED"},
      {"twelve bad rows", twelveBad, 13, 1, ""},
  };
  for (const auto& c : cases) {
    const auto r = upload(h, "/import/products/validate", c.csv, jo);
    ASSERT_EQ(r.status, 200) << c.name << " " << r.body;
    const auto v = r.json();
    EXPECT_EQ(v.at("summary").at("totalRows").as_int64(), c.total) << c.name;
    EXPECT_EQ(v.at("summary").at("validRows").as_int64(), c.valid) << c.name;
    EXPECT_EQ(v.at("isValid").as_bool(), c.total == c.valid) << c.name;
    // Joins the errors in the order the server gives them, so the comparison covers the order too.
    std::string errors;
    for (const auto& e : v.at("errors").as_array())
      errors += (errors.empty() ? "" : " ") + std::to_string(e.at("row").as_int64()) + ":" + std::string(e.at("message").as_string());
    // For this case the number of errors is enough; its expected text is left empty in the table.
    if (std::string(c.name) == "twelve bad rows") EXPECT_EQ(v.at("errors").as_array().size(), 12u);
    else EXPECT_EQ(errors, c.errors) << c.name;
  }
  // A file with no header at all, or no file.
  EXPECT_EQ(upload(h, "/import/products/validate", "\n\n", jo).json().at("message").as_string(), "ERR_FILE_EMPTY");
}

// The server's own guess would leave out the Ref column, so the codes found at the end can only
// come from the mapping sent.
TEST(ImportHttp, TheMappingChosenIsTheOneApplied) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  // Semicolons between the cells leave the comma free for decimals: 120,5 has to arrive as 120.5.
  const std::string csv = "Ref;Label;Stock;Price;Notes\nR-1;Rotor;2;120,5;ignored\nR-2;Drum;1;80;\n";
  const auto check = upload(h, "/import/products/validate", csv, jo).json();
  // Stock is recognised as the quantity, Ref is not recognised. This is the difference the chosen
  // mapping has to make up for.
  EXPECT_EQ(check.at("fieldMapping").at("Stock").as_string(), "IMPORT_FIELD_QUANTITY");
  EXPECT_EQ(check.at("fieldMapping").at("Ref").as_string(), "IGNORE_FIELD");
  const json::object mapping{{"Ref", "IMPORT_FIELD_PRODUCT_CODE"}, {"Label", "IMPORT_FIELD_PRODUCT_NAME"},
                             {"Stock", "IMPORT_FIELD_QUANTITY"}, {"Price", "IMPORT_FIELD_SELL_PRICE"},
                             {"Notes", "IGNORE_FIELD"}};
  // A field name that does not exist refuses the whole request with 400. The two products counted
  // as created further down show that it imported nothing.
  EXPECT_EQ(upload(h, "/import/products", csv, jo, {{"mapping", R"({"Ref":"IMPORT_FIELD_NOPE"})"}}).status, 400);
  const auto start = upload(h, "/import/products", csv, jo, {{"mapping", json::serialize(mapping)}, {"updateExisting", "true"}});
  ASSERT_EQ(start.status, 200) << start.body;
  const auto job = waitForJob(h, std::string(start.json().at("jobId").as_string()), jo);
  // updateExisting is on, but nothing exists yet, so both rows are created.
  EXPECT_EQ(job.at("result").at("created").as_int64(), 2) << json::serialize(job);
  const auto list = h.get("/products?sort=code", jo.auth()).json().at("list");
  EXPECT_EQ(list.at(0).at("code").as_string(), "R-1");
  // The price is read as a double and the quantity as an integer, because each accessor accepts
  // only that kind of JSON number.
  EXPECT_EQ(list.at(0).at("price").at("valuePerUnit").as_double(), 120.5);
  EXPECT_EQ(list.at(0).at("quantity").as_int64(), 2);
  // Another workspace cannot read the job.
  const auto other = s.newAccount("other@example.com");
  EXPECT_EQ(h.get("/import/jobs/" + std::string(start.json().at("jobId").as_string()) + "/status", other.auth()).status, 404);
}

// A job whose server stopped half way (its heartbeat long silent, two rows done) is taken up by the
// running server and finished from the third row: nothing done twice.
TEST(ImportHttp, AJobInterruptedByARestartResumes) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  std::string csv = "code,name,qty\n";
  // 450 rows named P-1 to P-450. The first two are then created over HTTP with the same code, name
  // and quantity as in the file.
  for (int i = 1; i <= 450; ++i) csv += "P-" + std::to_string(i) + ",Part " + std::to_string(i) + ",1\n";
  // What the stopped server had done: the first two rows, committed with its progress.
  ASSERT_EQ(h.post("/products", {{"name", "Part 1"}, {"code", "P-1"}, {"quantity", 1}}, jo.auth()).status, 201);
  ASSERT_EQ(h.post("/products", {{"name", "Part 2"}, {"code", "P-2"}, {"quantity", 1}}, jo.auth()).status, 201);
  auto& db = s.app().services().db;
  {
    auto c = db.lease();
    // The job needs the numeric key of the workspace, which is read from a product. Only one
    // workspace exists here, so any product will do.
    const auto account = c.queryOne("SELECT account_id FROM products LIMIT 1")->integer("account_id");
    // The row has to agree with the file and the products: 450 in total, 2 processed, 2 created. A
    // heartbeat of 0 is long past and the owner is another server, so the job is free to be taken.
    // The mapping is kept as a list in the order of the columns, unlike the object by header that
    // is sent over HTTP.
    c.exec("INSERT INTO import_jobs (uuid, account_id, status, file, mapping, update_existing, total, processed, "
           "created, owner, heartbeat_at, created_at, updated_at) VALUES ('0190aaaa-0000-7000-8000-0000000000aa', "
           ":account, 'processing', :file, :mapping, 1, 450, 2, 2, 'a-server-that-stopped', 0, 0, 0)",
           {{"account", account},
            {"file", csv},
            {"mapping", R"(["IMPORT_FIELD_PRODUCT_CODE","IMPORT_FIELD_PRODUCT_NAME","IMPORT_FIELD_QUANTITY"])"}});
  }
  // Nothing asks the server to start this job; the test only reads its status until the server has
  // picked it up and finished.
  const auto job = waitForJob(h, "0190aaaa-0000-7000-8000-0000000000aa", jo);
  EXPECT_EQ(job.at("status").as_string(), "completed") << json::serialize(job);
  // The 2 counted before and the 448 done now. With update_existing set, a repeated row would have
  // found its product and been counted as updated, so the 0 below shows that none was done twice.
  EXPECT_EQ(job.at("result").at("created").as_int64(), 450);
  EXPECT_EQ(job.at("result").at("updated").as_int64(), 0);
  EXPECT_EQ(job.at("progress").at("processed").as_int64(), 450);
  // One product is fetched and the total is read from the pagination: 450 products, no duplicates
  // of the first two.
  EXPECT_EQ(h.get("/products?limit=1", jo.auth()).json().at("pagination").at("total").as_int64(), 450);
}

}  // namespace
}  // namespace fx::test
