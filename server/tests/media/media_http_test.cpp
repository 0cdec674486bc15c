// A work order's media over HTTP: the kind read from the bytes, the limits, thumbnails, the signed
// addresses that keep files to their workspace, and files going with their record.
#include "core/picture.h"
#include "support/pictures.h"
#include "support/test_server.h"
#include "workorders/worksheet_fixture.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// A photograph-like JPEG.
std::string photo(const std::filesystem::path& dir, int width, int height) {
  // The size, such as 1600x1200, goes into the file name as well as the command, so photos of
  // different sizes made in one directory do not overwrite each other. picture() puts the real
  // path where OUT stands.
  const auto size = std::to_string(width) + "x" + std::to_string(height);
  return picture(dir, "photo-" + size + ".jpg", "convert -size " + size + " plasma:fractal -quality 90 OUT");
}

// Counts regular files at any depth. A folder that was never created counts as 0, because the
// directory iterator would throw on a missing path.
std::size_t filesUnder(const std::filesystem::path& dir) {
  if (!std::filesystem::exists(dir)) return 0;
  std::size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) ++n;
  return n;
}

// The members build on each other in the order they are declared: the server, its client, an
// account made through the server, then a worksheet made with that client and account. Moving one
// above what it uses would read an object not yet constructed.
struct Fixture {
  TestServer s;
  HttpClient& h = s.http();
  Session jo = s.newAccount("jo@example.com");
  std::string worksheet = text(newWorksheet(h, jo, {{"statusId", statusId(h, jo, "TODO")}}), "uuid");
  std::string upload() const { return "/worksheets/" + worksheet + "/media"; }
  // Mirrors the layout on disk: data directory, media, account, worksheets, worksheet. The tests
  // look here to see what was really written, beside what the answers say.
  std::filesystem::path folder() const { return s.dataDir() / "media" / jo.accountUuid / "worksheets" / worksheet; }
};

TEST(MediaHttp, PhotoIsStoredWithASmallerThumbnailAndListed) {
  Fixture f;
  auto& h = f.h;
  // Source pictures are made in "made", outside the media folder, so filesUnder(f.folder()) never
  // counts them.
  const auto bytes = photo(f.s.dataDir() / "made", 1600, 1200);
  auto r = h.postFile(f.upload(), "file", "brake pads.jpg", bytes, "image/jpeg", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto media = r.json();
  EXPECT_EQ(text(media, "fileName"), "brake pads.jpg");
  EXPECT_EQ(text(media, "mediaType"), "IMAGE");
  EXPECT_EQ(text(media, "contentType"), "image/jpeg");
  EXPECT_EQ(media.at("size").as_int64(), static_cast<std::int64_t>(bytes.size()));

  // The file comes back whole; the thumbnail is a JPEG within 400 px, far smaller.
  r = h.get(text(media, "cdnUrl"));
  // No session was sent with this request: the query in the address is what grants access.
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body, bytes);
  EXPECT_EQ(r.header("content-type"), "image/jpeg");
  r = h.get(text(media, "thumbnailUrl"));
  ASSERT_EQ(r.status, 200);
  const auto thumb = inspectPicture(r.body);
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->extension, "jpg");
  // 1600 x 1200 divided by 4 is 400 x 300: the longer side lands on the limit and the 4:3 shape is
  // kept.
  EXPECT_EQ(thumb->width, 400);
  EXPECT_EQ(thumb->height, 300);
  EXPECT_LT(r.body.size() * 4, bytes.size());

  // A transparent PNG gets a thumbnail too; a PDF and a video are kept without one.
  const auto png = picture(f.s.dataDir() / "made", "dot.png", "convert -size 640x480 xc:none -fill red -draw 'circle 320,240 320,100' OUT");
  r = h.postFile(f.upload(), "file", "dot.png", png, "image/png", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(h.get(text(r.json(), "thumbnailUrl")).status, 200);
  // The upload claims only application/octet-stream, so DOCUMENT cannot come from the declared
  // type.
  r = h.postFile(f.upload(), "file", "quote.pdf", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n", "application/octet-stream", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(text(r.json(), "mediaType"), "DOCUMENT");
  EXPECT_TRUE(r.json().at("thumbnailUrl").is_null());
  // The literal is split after \x18 because the f of ftyp is a hex digit and would be read as part
  // of the escape. The length 24 is given because the text begins with a NUL, where a plain C
  // string would end. Neither the .bin name nor the declared type hints at a video, so the kind
  // has to come from these bytes.
  const std::string mp4 = std::string("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24) + std::string(4096, '\0');
  r = h.postFile(f.upload(), "file", "noise.bin", mp4, "application/octet-stream", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(text(r.json(), "mediaType"), "VIDEO");
  EXPECT_EQ(h.get(text(r.json(), "cdnUrl")).header("content-type"), "video/mp4");

  // The list: oldest first, as bare array.
  r = h.get(f.upload(), f.jo.auth());
  ASSERT_EQ(r.status, 200);
  const auto listed = r.json();
  const auto& list = listed.as_array();
  // Four uploads succeeded: JPEG, PNG, PDF and video. Checking the first and the last entry pins
  // the order.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(text(list[0], "uuid"), text(media, "uuid"));
  EXPECT_EQ(text(list[3], "mediaType"), "VIDEO");
}

TEST(MediaHttp, RefusesWhatIsNotAllowedWithItsCode) {
  Fixture f;
  auto& h = f.h;
  // A small picture that is valid in itself, so where it is refused further down, the cause is the
  // field, the address, the session or the size.
  const auto jpeg = photo(f.s.dataDir() / "made", 64, 48);
  struct Case {
    std::string name, bytes;
    int status;
    std::string code;
  };
  // Each case is sent as image/jpeg under a .jpg name, so only the content can earn the refusal.
  // The huge one begins with a real JPEG and is padded with zeros, which leaves its size as the
  // reason.
  const Case cases[] = {
      {"photo.jpg", "These are my notes, not a picture.", 400, "ERR_FILE_TYPE_UNSUPPORTED"},
      {"photo.jpg", std::string("<html><script>alert(1)</script></html>"), 400, "ERR_FILE_TYPE_UNSUPPORTED"},
      {"iphone.jpg", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) + std::string(256, '\0'), 400, "ERR_FILE_TYPE_UNSUPPORTED"},
      {"broken.jpg", "\xFF\xD8\xFF\xE0 then nothing that decodes" + std::string(2048, 'x'), 400, "ERR_IMAGE_INVALID"},
      {"empty.jpg", "", 400, "ERR_FILE_REQUIRED"},
      // Over the picture limit (20 MiB) but under the largest upload (a video's 30 MiB).
      {"huge.jpg", jpeg + std::string((21u << 20), '\0'), 413, "ERR_FILE_TOO_LARGE"},
  };
  for (const auto& c : cases) {
    // Three cases share one code, so the name is needed to tell which of them failed.
    SCOPED_TRACE(c.code + " " + c.name);
    const auto r = h.postFile(f.upload(), "file", c.name, c.bytes, "image/jpeg", f.jo.auth());
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(text(r.json(), "message"), c.code);
  }
  const auto tooLarge = h.postFile(f.upload(), "file", "huge.jpg", jpeg + std::string((21u << 20), '\0'), "image/jpeg", f.jo.auth());
  // The loop compares only status and code; this checks the limit told to the client, 20 << 20 =
  // 20971520 bytes, against a file of more than 22020096.
  EXPECT_EQ(tooLarge.json().at("details").at("limit").as_int64(), 20 << 20);
  // A body past the largest upload is refused before it is read.
  auto r = h.postFile(f.upload(), "file", "film.mp4", std::string(31u << 20, 'v'), "video/mp4", f.jo.auth());
  EXPECT_EQ(r.status, 413);
  // This code differs from the ERR_FILE_TOO_LARGE above: one is about the whole body, the other
  // about a file whose kind has a lower limit.
  EXPECT_EQ(text(r.json(), "message"), "ERR_PAYLOAD_TOO_LARGE");
  // The part has to be called "file"; a good picture under another field name counts as no file at
  // all.
  r = h.postFile(f.upload(), "photo", "a.jpg", jpeg, "image/jpeg", f.jo.auth());
  EXPECT_EQ(text(r.json(), "message"), "ERR_FILE_REQUIRED");
  // An account's uuid is well formed but names no worksheet, so the answer is 404 and not a
  // complaint about its format.
  r = h.postFile("/worksheets/" + f.jo.accountUuid + "/media", "file", "a.jpg", jpeg, "image/jpeg", f.jo.auth());
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(h.postFile(f.upload(), "file", "a.jpg", jpeg, "image/jpeg").status, 401);

  // Nothing refused was kept, and a guest may look but not add.
  EXPECT_EQ(filesUnder(f.folder()), 0u);
  EXPECT_EQ(h.get(f.upload(), f.jo.auth()).json().as_array().size(), 0u);
  const auto guest = f.s.addMember(f.jo, "guest@example.com", "GUEST");
  EXPECT_EQ(h.postFile(f.upload(), "file", "a.jpg", jpeg, "image/jpeg", guest.auth()).status, 403);
  EXPECT_EQ(h.get(f.upload(), guest.auth()).status, 200);
}

TEST(MediaHttp, FilesReachOnlyTheirWorkspace) {
  Fixture f;
  auto& h = f.h;
  const auto other = f.s.newAccount("other@example.com");
  const auto r = h.postFile(f.upload(), "file", "a.jpg", photo(f.s.dataDir() / "made", 320, 240), "image/jpeg", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto url = text(r.json(), "cdnUrl");
  // Splits the address at '?': the path alone is what somebody could know, and the query carries
  // the expiry and the signature.
  const auto bare = url.substr(0, url.find('?'));
  const auto thumbUrl = text(r.json(), "thumbnailUrl");
  const auto thumbBare = thumbUrl.substr(0, thumbUrl.find('?'));
  // 11 is the length of "&signature=". Taking the rest of the string relies on the signature being
  // the last parameter.
  const auto signature = url.substr(url.find("&signature=") + 11);

  EXPECT_EQ(h.get(url).status, 200);
  // Knowing the name is not enough, with or without a session of another workspace; a signature
  // is good for its own file and expiry only.
  EXPECT_EQ(h.get(bare, other.auth()).status, 404);
  // Even the owner's session does not open a file without the signature.
  EXPECT_EQ(h.get(bare, f.jo.auth()).status, 404);
  // The signature is genuine and only the expiry is changed, so the expiry must be part of what is
  // signed.
  EXPECT_EQ(h.get(bare + "?expires=9999999999&signature=" + signature).status, 404);
  // The picture's own query on its thumbnail's path: a signature does not carry over, even between
  // two files of one upload.
  EXPECT_EQ(h.get(thumbBare + url.substr(url.find('?'))).status, 404);
  auto tampered = url;
  auto& ch = tampered[url.find("&signature=") + 11];
  // Turning A into B and anything else into A makes sure the character really changes, whatever
  // the signature began with.
  ch = ch == 'A' ? 'B' : 'A';
  EXPECT_EQ(h.get(tampered).status, 404);
  EXPECT_EQ(h.get(bare + "?expires=1&signature=" + signature).status, 404);
  // Nor through the address of other uploads.
  EXPECT_EQ(h.get("/media/" + f.jo.accountUuid + "/worksheets/" + f.worksheet).status, 404);
  // Nor the records of another workspace.
  EXPECT_EQ(h.get(f.upload(), other.auth()).status, 404);
  EXPECT_EQ(h.postFile(f.upload(), "file", "x.pdf", "%PDF-1.4\n", "application/pdf", other.auth()).status, 404);
  EXPECT_EQ(h.del("/media/" + text(r.json(), "uuid"), other.auth()).status, 404);
  // Still served after the other workspace's delete, so the 404 above did not hide a removal.
  EXPECT_EQ(h.get(url).status, 200);
}

TEST(MediaHttp, AVehicleListsTheMediaOfItsWorkOrders) {
  Fixture f;
  auto& h = f.h;
  const auto car = customerWithVehicle(h, f.jo, "Julie Côté", "5145551234", "2HGFC2F56KH512345");
  const auto serviced = text(newWorksheet(h, f.jo, {{"statusId", statusId(h, f.jo, "TODO")}, {"mech", {{"uuid", car.mech}}}}), "uuid");
  ASSERT_EQ(h.postFile("/worksheets/" + serviced + "/media", "file", "a.pdf", "%PDF-1.4\n", "application/pdf", f.jo.auth()).status, 201);
  // This goes to the fixture's worksheet, which was created without the vehicle. The vehicle's
  // list must leave it out, hence the single entry expected below.
  ASSERT_EQ(h.postFile(f.upload(), "file", "b.pdf", "%PDF-1.4\n", "application/pdf", f.jo.auth()).status, 201);
  auto r = h.get("/mechs/" + car.mech + "/media", f.jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  const auto listed = r.json();
  ASSERT_EQ(listed.as_array().size(), 1u);
  EXPECT_EQ(text(listed.as_array()[0], "fileName"), "a.pdf");
  // Addresses in the vehicle's list are signed too: the file opens without a session.
  EXPECT_EQ(h.get(text(listed.as_array()[0], "cdnUrl")).body, "%PDF-1.4\n");
  const auto other = f.s.newAccount("other@example.com");
  EXPECT_EQ(h.get("/mechs/" + car.mech + "/media", other.auth()).status, 404);
}

TEST(MediaHttp, FilesGoWithTheirMediaAndTheirWorkOrder) {
  Fixture f;
  auto& h = f.h;
  const auto jpeg = photo(f.s.dataDir() / "made", 320, 240);
  auto r = h.postFile(f.upload(), "file", "a.jpg", jpeg, "image/jpeg", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto first = r.json();
  r = h.postFile(f.upload(), "file", "b.jpg", jpeg, "image/jpeg", f.jo.auth());
  ASSERT_EQ(r.status, 201) << r.body;
  const auto second = r.json();
  // The same bytes were uploaded twice and still take four files, so one upload can be removed
  // without harming the other.
  EXPECT_EQ(filesUnder(f.folder()), 4u);  // two pictures, two thumbnails

  EXPECT_EQ(h.del("/media/" + text(first, "uuid"), f.jo.auth()).status, 204);
  // Deleting again answers 404, not a second 204.
  EXPECT_EQ(h.del("/media/" + text(first, "uuid"), f.jo.auth()).status, 404);
  // The signed address was not altered, but it does not outlive its file.
  EXPECT_EQ(h.get(text(first, "cdnUrl")).status, 404);
  // Two fewer than before: the thumbnail went with its picture.
  EXPECT_EQ(filesUnder(f.folder()), 2u);
  EXPECT_EQ(h.get(f.upload(), f.jo.auth()).json().as_array().size(), 1u);

  EXPECT_EQ(h.del("/worksheets/" + f.worksheet, f.jo.auth()).status, 204);
  // Checks the folder itself, since filesUnder() would also answer 0 for an empty folder left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(f.folder()));
  EXPECT_EQ(h.get(text(second, "cdnUrl")).status, 404);
  // The second media was never deleted directly; its record went with the worksheet.
  EXPECT_EQ(h.del("/media/" + text(second, "uuid"), f.jo.auth()).status, 404);
}

}  // namespace
}  // namespace fx::test
