// Reading a VIN from pictures: barcodes of the kinds found on plates and stickers, and printed text,
// in pictures made here with zint and ImageMagick.
#include "customers/vin_scan.h"
#include "support/pictures.h"
#include "support/raw_connection.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

namespace fx::test {
namespace {

TEST(VinScanHttp, ReadsBarcodesAndPrintedText) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com");
  const auto dir = s.dataDir() / "pictures";
  std::filesystem::create_directories(dir);
  struct Case { std::string name, command, vin, confidence; };
  const Case cases[] = {
      {"code39.png", "zint -b 8 --height=50 --scale=2 -d 1HGCM82633A004352 -o OUT", "1HGCM82633A004352", "high"},
      // An imported vehicle's label: an "I" before the VIN, photographed sideways.
      {"code39-import.jpg", "zint -b 8 --height=50 --scale=2 -d I2T1BURHE2JC014572 -o OUT.png && convert OUT.png -rotate 90 "
                            "-bordercolor white -border 30 OUT", "2T1BURHE2JC014572", "high"},
      {"datamatrix.png", "zint -b 71 --scale=8 --whitesp=4 --vwhitesp=4 -d 5YJ3E1EA2KF317000 -o OUT", "5YJ3E1EA2KF317000", "high"},
      {"qr.png", "zint -b 58 --scale=8 --whitesp=4 --vwhitesp=4 -d WBA3A5C51CF256651 -o OUT", "WBA3A5C51CF256651", "high"},
      {"printed.jpg", "convert -size 1400x300 xc:'#f4f1e8' -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -pointsize 60 -fill '#222' "
                      "-annotate +60+170 'VIN 1FTFW1ET9DFC10312' -rotate 4 -attenuate 0.4 +noise Gaussian -blur 0x1 "
                      "-quality 80 OUT", "1FTFW1ET9DFC10312", "medium"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = picture(dir, c.name, c.command);
    const auto r = h.postFile("/vin/scan", "image", c.name, bytes, "image/jpeg", jo.auth());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json().at("data").at("vin").as_string(), c.vin);
    EXPECT_EQ(r.json().at("data").at("confidence").as_string(), c.confidence);
  }

  // A picture without a VIN answers no VIN; something that is not a picture is refused.
  // Text is drawn with a font file that install-deps installs: ImageMagick's default font is
  // whatever else happens to be on the machine.
  const auto plain = picture(dir, "plain.png", "convert -size 400x200 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -annotate +40+100 'Hello' OUT");
  auto r = h.postFile("/vin/scan", "image", "plain.png", plain, "image/png", jo.auth());
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.json().at("data").as_object().contains("vin"));
  r = h.postFile("/vin/scan", "image", "notes.png", "not a picture at all", "image/png", jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_INVALID");
  // A few hundred bytes declaring 20,000 x 20,000 pixels is refused before anything is decoded.
  const auto huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x01\0\0\0\0", 29) +
                    std::string(4, '\0') + plain.substr(33);
  r = h.postFile("/vin/scan", "image", "huge.png", huge, "image/png", jo.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_TOO_LARGE");
  r = h.postFile("/vin/scan", "photo", "x.png", plain, "image/png", jo.auth());
  EXPECT_EQ(r.json().at("message").as_string(), "ERR_IMAGE_REQUIRED");
  EXPECT_EQ(h.postFile("/vin/scan", "image", "x.png", plain, "image/png").status, 401);
}

// A picture of 7000 x 7000 pixels full of text (a few hundred KB): read whole, it takes minutes and
// gigabytes. Two scans at a time are let in (one running, one waiting); the rest are told to come back.
TEST(VinScanHttp, AHugeTextPictureStopsAtItsDeadlineAndAFullPoolSaysBusy) {
  TestServer s([](app::Config& c) {
    c.scanWorkers = 1;
    c.scanSeconds = 3;
  });
  const auto jo = s.newAccount("jo@example.com");
  const auto dir = s.dataDir() / "pictures";
  std::filesystem::create_directories(dir);
  const auto huge = picture(dir, "huge.png",
      "convert -size 1400x500 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 24 "
      "-annotate +10+30 'EQH5 24YNG5BY1 A2ROGUB B8A N1B7O2 9OWOO3 B09GL SHV616MT 56ZC4 Z0LX XF26GK7\\n"
      "HLWSE KQ7K RS3U54HB YV0MQ Q6N 1BOBZJC K2618O72 7BZU 1DTINDTE ETTK0QIA9 CN3K6CYMW N1M\\n"
      "XS8H3 GCSAA 0HC P0KH KPKG1Y 8S9Q4UGNU BAS U2ZUZEEU 3HQN84W L8NTM XFRF 2FVOYTCUL TPVG8\\n"
      "219Q8283 ZVK 5B0BD WIIIQRZZ FO5A 7U62 OPU54O0V RODE6XK NTTT9XK 3FH6YLJQ ND5ZWY K8C7FQG\\n"
      "50HNY SGBH A8SIE6X T16W7UA 22W 8ZV5H YYN9AR6M 70TK27 X7AY 1ZVE5PS B0JZRLEA Q08TJ Q5K36C' "
      "OUT.tile.png && convert -size 7000x7000 tile:OUT.tile.png -threshold 50% -depth 1 OUT");

  Bystander others(s.base());
  std::vector<std::future<HttpResult>> scans;
  for (int i = 0; i < 4; ++i)
    scans.push_back(std::async(std::launch::async, [&] {
      HttpClient h(s.base() + "/api");
      return h.postFile("/vin/scan", "image", "huge.png", huge, "image/png", jo.auth());
    }));
  int busy = 0, timedOut = 0;
  for (auto& f : scans) {
    const auto r = f.get();  // the client gives up after a minute: far past the deadline
    if (r.status == 200) continue;  // read whole after all: an answer too
    ASSERT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(r.json().at("type").as_string(), "NETWORK_ERROR");
    const auto message = r.json().at("message").as_string();
    busy += message == "ERR_SCAN_BUSY";
    timedOut += message == "ERR_SCAN_TIMEOUT";
  }
  EXPECT_EQ(busy, 2);
  EXPECT_EQ(timedOut, 2);
  const auto [answered, failed] = others.finish();
  EXPECT_GT(answered, 0);
  EXPECT_EQ(failed, 0);

  // The pool takes scans again once they are over.
  const auto plain = picture(dir, "plain.png", "zint -b 8 --height=50 --scale=2 -d 1HGCM82633A004352 -o OUT");
  const auto r = s.http().postFile("/vin/scan", "image", "plain.png", plain, "image/png", jo.auth());
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("data").at("vin").as_string(), "1HGCM82633A004352");
}

TEST(VinScan, CandidatesInText) {
  using customers::vinInText;
  const auto known = [](const std::string& vin) { return vin.rfind("WBA", 0) == 0; };
  const std::tuple<const char*, bool, const char*, const char*> cases[] = {
      {"VIN: 1HGCM82633A004352", false, "1HGCM82633A004352", "medium"},
      {"1HGCM8Z633AOO4352", false, "", ""},                       // Z for 2: the check digit fails
      {"1HGCM82633AOO4352", false, "1HGCM82633A004352", "medium"},  // O read for 0
      {"2T1IBURHE2JC014572", false, "2T1BURHE2JC014572", "medium"},  // one stray character
      {"WBA3A5C51CF256651", false, "WBA3A5C51CF256651", "low"},     // no check digit, known maker
      {"ZZZ3A5C51CF256651", false, "", ""},                        // no check digit, unknown maker
      {"I1HGCM82633A004352", true, "1HGCM82633A004352", "high"},
  };
  for (const auto& [text, barcode, vin, confidence] : cases) {
    const auto found = vinInText(text, barcode, known);
    EXPECT_EQ(found ? found->vin : "", vin) << text;
    EXPECT_EQ(found ? found->confidence : "", confidence) << text;
  }
}

}  // namespace
}  // namespace fx::test
